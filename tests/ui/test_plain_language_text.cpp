// Language files are passed from user to user: whatever a line holds, the windows show its
// characters. A line that looks like markup shows no picture, link or styled text in the place
// of a caption, a tooltip or a log entry.

#include "AboutWindow.h"
#include "AppState.h"
#include "CaptionBinding.h"
#include "LanguageFixtures.h"
#include "LanguageWindow.h"
#include "MainWindowFixture.h"
#include "RecordingPorts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QToolTip>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The characters a label shows: its text, or what remains of it as rich text.
QString shownText(const QLabel& label) {
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
}

/// The characters of the tooltip that Qt puts up for a help event at `pos` in `widget`.
QString shownToolTip(QWidget& widget, QPoint pos) {
    QHelpEvent help(QEvent::ToolTip, pos, widget.mapToGlobal(pos));
    QApplication::sendEvent(&widget, &help);
    QString shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* tip = qobject_cast<QLabel*>(top);
        if (tip && tip->objectName() == QLatin1String("qtooltip_label") && tip->isVisible())
            shown = shownText(*tip);
    }
    QToolTip::hideText();
    return shown;
}

QString shownToolTip(QWidget& widget) {
    return shownToolTip(widget, widget.rect().center());
}

/// A language file whose every line is `line`, but for line 5, the language's name.
QByteArray languageOf(const QString& line) {
    QByteArray bytes;
    for (int n = 0; n < kLanguageLines; ++n)
        bytes += (n == 5 ? QByteArray("Markup") : line.toUtf8()) + "\r\n";
    return bytes;
}

} // namespace

class TestPlainLanguageText : public QObject {
    Q_OBJECT
private slots:
    void mainWindow_data() { markupLines(); }

    void mainWindow() {
        QFETCH(QString, line);
        MainWindowFixture f;
        f.loadLanguage(languageOf(line));
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        for (const char* name : {"lbl_FreeNow", "lblCaption(0)", "lbl_Emergency", "lbl_Optimal"})
            QCOMPARE(shownText(*f.find<QLabel>(name)), line);
        for (const char* name : {"Image2", "CoolButton3"}) {
            QCOMPARE(shownToolTip(*f.find(name)), line);
            // Assistive tools read the picture buttons by their tooltips: the same characters.
            QCOMPARE(f.find(name)->accessibleName(), line);
        }
        QCOMPARE(shownToolTip(*f.find("CoolButton1")), line + QStringLiteral(" / ") + line);
        // The log button's tooltip changes as the log opens.
        f.find<QToolButton>("CoolButton4")->click();
        QCOMPARE(shownToolTip(*f.find("CoolButton4")), line);
    }

    void logEntry_data() { markupLines(); }

    // A log entry holds language lines; the entry under the pointer shows whole as a tooltip.
    void logEntry() {
        QFETCH(QString, line);
        MainWindowFixture f;
        f.log.append(QStringLiteral("first"));
        f.log.append(line);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.find<QToolButton>("CoolButton4")->click();
        auto* list = f.find<QListView>("lst_Log");
        QWidget* viewport = list->viewport();
        const int row = list->sizeHintForRow(0);
        const QPoint second(20, row + row / 2);
        // From the first entry: a pointer already at the place would send no move.
        QTest::mouseMove(viewport, QPoint(20, row / 2));
        QTest::mouseMove(viewport, second);
        QCOMPARE(shownToolTip(*viewport, second), line);
    }

    void aboutWindow_data() { markupLines(); }

    void aboutWindow() {
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), languageOf(line)));
        LanguageTable table;
        table.Set_Language(dir.path());
        RecordingWindow main;
        RecordingMessages messages;
        AboutWindow window(table, main, messages, dir.path());
        for (const char* name : {"lbl_DRVVersion", "lbl_DRVLanguage", "lbl_DriverMade", "WebLink1"})
            QCOMPARE(shownText(*window.findChild<QLabel*>(name)), line);
    }

    void languageWindow_data() { markupLines(); }

    void languageWindow() {
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), languageOf(line)));
        AppState state;
        state.InitDir = dir.path();
        LanguageTable table;
        table.Set_Language(dir.path());
        RecordingMessages messages;
        RecordingProcess process;
        RecordingTray tray;
        RecordingWindow main;
        QPointer<LanguageWindow> window =
            new LanguageWindow({state, table, messages, process, tray, main, [] {}});
        window->open();
        QCOMPARE(shownText(*window->findChild<QLabel*>("lbl_Seleziona")), line);
        delete window;
    }

private:
    /// The rows of every test: lines that Qt would take for markup.
    static void markupLines() {
        QTest::addColumn<QString>("line");
        QTest::newRow("picture") << "<img src=x.png>";
        QTest::newRow("link") << "<a href=http://x>link</a>";
        QTest::newRow("bold") << "<b>bold</b>";
    }
};

QTEST_MAIN(TestPlainLanguageText)
#include "test_plain_language_text.moc"
