/*
 * Checks which caption and tooltip each CaptionBinding call sets, in what order and with which
 * table line, using a LanguageTable loaded from numbered lines and a sink that records every step.
 * The tests cover the main window, the about window and the language chooser. They show that a
 * lookup of a missing line repeats the text of the line selected before it, while the three fixed
 * rows of the main window appear whatever the table holds.
 */
#include "CaptionBinding.h"
#include "LanguageTable.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// Writes down every caption and tooltip a binding sets, in order, as "caption Frame1=text"
/// or "tooltip Image2=text".
struct RecordingSink final : CaptionSink {
    QStringList steps;
    void setCaption(const QString& control, const QString& text) override {
        // One entry per call, so the list keeps the order in which the binding sets texts.
        steps.append(QStringLiteral("caption ") + control + QLatin1Char('=') + text);
    }
    void setToolTip(const QString& control, const QString& text) override {
        steps.append(QStringLiteral("tooltip ") + control + QLatin1Char('=') + text);
    }
    /// The text the last step for `control` gave it.
    QString textOf(const QString& control) const {
        // Walks the steps from the newest back; the control name lies between the first space and
        // the first equals sign, so "caption Frame4=L28" gives Frame4 and L28.
        for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
            const qsizetype space = it->indexOf(QLatin1Char(' '));
            const qsizetype equals = it->indexOf(QLatin1Char('='));
            if (it->mid(space + 1, equals - space - 1) == control)
                return it->mid(equals + 1);
        }
        // Differs from an empty string, which tells an unset control apart from one given an empty
        // caption.
        return QStringLiteral("<not set>");
    }
};

/// A table loaded from `count` lines, line n reading "L<n>".
void loadNumbered(LanguageTable& table, int count) {
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes += "L" + QByteArray::number(n) + "\r\n";
    // The directory is removed on return, so the table must have read its lines within
    // Set_Language, as the size check shows.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")), bytes));
    table.Set_Language(dir.path());
    QCOMPARE(table.lines().size(), count);
}

// The three main-window rows whose captions are the same for every table; they come as steps 28 to
// 30.
const QStringList kFixedRows = {
    QStringLiteral("caption lblCaption(4)=Free bytes of paging file"),
    QStringLiteral("caption lblCaption(5)=User bytes of address space"),
    QStringLiteral("caption lblCaption(6)=User free bytes"),
};

} // namespace

class TestCaptionBinding : public QObject {
    Q_OBJECT
private slots:
    void mainWindowStepsInOrder() {
        LanguageTable table;
        // 229 lines, 0 to 228, so every line the main window looks up exists, up to 228 for
        // lblHotkey.
        loadNumbered(table, 229);
        RecordingSink sink;
        CaptionBinding::Get_Language_Main(table, sink);
        const QStringList expected =
            QStringList{
                "caption Frame1=L26",
                "caption Frame2=L27",
                "caption Frame3=L28",
                "caption Frame4=L40",
                "caption lblCaption(0)=L29",
                "caption lblCaption(8)=L30",
                "caption lblCaption(1)=L31",
                "caption lblCaption(2)=L32",
                "caption lblCaption(3)=L33",
                "caption cbFree=L38",
                "caption lbl_FreeNow=L39",
                "caption Tavlin_FreeRAM=L39",
                "caption lbl_Emergency=L44",
                "caption lbl_Optimal=L45",
                "caption Check1=L46",
                "caption Check2=L47",
                "caption Check3=L48",
                "caption Command2=L51",
                "tooltip Image2=L52",
                "caption Command1=L50",
                "tooltip CoolButton2=L28",
                "tooltip CoolButton4=L34",
                "caption Command4=L36",
                "caption chkLoadInIcon=L194",
                "caption chkQuiet=L195",
                "caption chkKernelReclaim=L204",
                "tooltip CoolButton1=L26 / L27",
                "tooltip CoolButton3=L53",
            } +
            kFixedRows +
            QStringList{"caption lblCaption(9)=L199", "caption lblHolders=L210",
                        "caption lblHotkey=L228"};
        QCOMPARE(sink.steps, expected);
        // The binding leaves the selection where its last lookup put it.
        QCOMPARE(table.SelectedIndex(), 53);
    }

    void composedToolTipKeepsLinesAsWritten() {
        QTemporaryDir dir;
        QByteArray bytes;
        for (int n = 0; n < 26; ++n)
            bytes += "\r\n";
        bytes += " Memoria \r\n\r\n";
        QVERIFY(writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")), bytes));
        LanguageTable table;
        table.Set_Language(dir.path());
        RecordingSink sink;
        CaptionBinding::Get_Language_Main(table, sink);
        // Line 26 as written, " / ", and line 27, which is empty and so reads " ".
        QCOMPARE(sink.textOf(QStringLiteral("CoolButton1")), QStringLiteral(" Memoria  /  "));
    }

    void missingLineTakesPreviousSelection() {
        // Lines 0 to 39: line 40 is missing, so Frame4 shows the line selected before it.
        LanguageTable table;
        loadNumbered(table, 40);
        RecordingSink sink;
        CaptionBinding::Get_Language_Main(table, sink);
        QCOMPARE(sink.textOf(QStringLiteral("Frame4")), QStringLiteral("L28"));
        QCOMPARE(sink.textOf(QStringLiteral("lblCaption(0)")), QStringLiteral("L29"));
        // From line 44 on nothing exists; every step repeats the last good one, line 39,
        // until the tooltips of lines 28, 34 and 26/27 select again.
        QCOMPARE(sink.textOf(QStringLiteral("lbl_Emergency")), QStringLiteral("L39"));
        QCOMPARE(sink.textOf(QStringLiteral("Image2")), QStringLiteral("L39"));
        QCOMPARE(sink.textOf(QStringLiteral("Command1")), QStringLiteral("L39"));
        QCOMPARE(sink.textOf(QStringLiteral("Command4")), QStringLiteral("L36"));
        QCOMPARE(sink.textOf(QStringLiteral("CoolButton3")), QStringLiteral("L27"));
    }

    void fileEndingBeforeLine26GivesEmptyCaptions() {
        LanguageTable table;
        loadNumbered(table, 20);
        RecordingSink sink;
        CaptionBinding::Get_Language_Main(table, sink);
        // 28 language steps, 3 fixed rows and 3 more captions; with 20 lines no looked-up line
        // exists, so each lookup gives an empty text and only CoolButton1 keeps its separator.
        QCOMPARE(sink.steps.size(), 34);
        for (const QString& step : sink.steps.mid(0, 28)) {
            const QString text = step.mid(step.indexOf(QLatin1Char('=')) + 1);
            if (step.startsWith(QStringLiteral("tooltip CoolButton1=")))
                QCOMPARE(text, QStringLiteral(" / "));
            else
                QVERIFY2(text.isEmpty(), qPrintable(step));
        }
        QCOMPARE(sink.steps.mid(28, 3), kFixedRows);
        QCOMPARE(sink.steps.at(31), QStringLiteral("caption lblCaption(9)="));
        QCOMPARE(sink.steps.at(32), QStringLiteral("caption lblHolders="));
        QCOMPARE(sink.steps.at(33), QStringLiteral("caption lblHotkey="));
    }

    void emptyTableStillSetsFixedCaptions() {
        LanguageTable table;
        QTemporaryDir empty;
        table.Set_Language(empty.path());
        RecordingSink sink;
        CaptionBinding::Get_Language_Main(table, sink);
        // A folder without LANGUAGE.DRV still gives the 28 language steps before the fixed rows;
        // Frame1 gets an empty caption rather than none.
        QCOMPARE(sink.steps.mid(28, 3), kFixedRows);
        QCOMPARE(sink.textOf(QStringLiteral("Frame1")), QString());
    }

    void aboutWindow() {
        LanguageTable table;
        loadNumbered(table, 196);
        RecordingSink sink;
        CaptionBinding::Get_Language_About(table, sink);
        QCOMPARE(sink.steps, (QStringList{"caption lbl_DRVVersion=L3", "caption lbl_DRVLanguage=L4",
                                          "caption lbl_DriverMade=L2", "caption Command1=L121",
                                          "caption WebLink1=L120"}));
    }

    void aboutWindowWithShortFile() {
        // Lines 0 to 99: the close button and the link repeat line 2, the last one selected.
        LanguageTable table;
        loadNumbered(table, 100);
        RecordingSink sink;
        CaptionBinding::Get_Language_About(table, sink);
        QCOMPARE(sink.textOf(QStringLiteral("Command1")), QStringLiteral("L2"));
        QCOMPARE(sink.textOf(QStringLiteral("WebLink1")), QStringLiteral("L2"));
    }

    void languageChooser() {
        LanguageTable table;
        loadNumbered(table, 196);
        RecordingSink sink;
        CaptionBinding::Get_Language_Language(table, sink);
        // lbl_Lingua gets an empty caption even though the table has 196 lines.
        QCOMPARE(sink.steps, (QStringList{"caption lbl_Lingua=", "caption lbl_Seleziona=L189",
                                          "caption Command1=L190", "caption Command2=L191",
                                          "caption cmd_Refresh=L193"}));
    }

    void languageChooserWithoutLine193() {
        // Line 192 is the last one: the refresh button repeats the cancel button's line 191.
        LanguageTable table;
        loadNumbered(table, 193);
        RecordingSink sink;
        CaptionBinding::Get_Language_Language(table, sink);
        QCOMPARE(sink.textOf(QStringLiteral("cmd_Refresh")), QStringLiteral("L191"));
    }
};

QTEST_MAIN(TestCaptionBinding)
#include "test_caption_binding.moc"
