// What assistive tools read of the windows: every control that takes the focus has a name,
// taken from the language lines that label it, and the names follow a change of language;
// the load graph is named and tells the latest load.

#include "CaptionBinding.h"
#include "GraphPanel.h"
#include "LanguageFixtures.h"
#include "LoadGraph.h"
#include "MainWindowFixture.h"
#include "ShippedInstallation.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The lines the windows read: up to the caption of the shortcut field, line 228.
constexpr int kWindowLines = 229;

/// A language file whose line n reads "<prefix><n>"; the captions that carry an access key
/// in every language (the buttons, the size list's label, a check box) have one here too.
QByteArray prefixedLanguage(const QString& prefix) {
    QByteArray bytes;
    for (int n = 0; n < kWindowLines; ++n) {
        const bool key = n == 38 || n == 39 || n == 46 || n == 50 || n == 51 || n == 36;
        bytes += (key ? QStringLiteral("&") : QString()).toUtf8() + prefix.toUtf8() +
                 QByteArray::number(n) + "\r\n";
    }
    return bytes;
}

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QString accessibleDescription(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

/// The controls of `window` that the Tab key can reach, shown or not; not those of its popups
/// (the size list's drop-down).
QList<QWidget*> focusable(QWidget& window) {
    QList<QWidget*> found;
    for (QWidget* child : window.findChildren<QWidget*>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
            child->window() == &window)
            found << child;
    return found;
}

/// The main window with its graph, bound to a prefixed language.
struct NamedMainWindow : MainWindowFixture {
    LoadGraph graph{sampler};
    GraphPanel* graphPanel = new GraphPanel(graph);

    explicit NamedMainWindow(const QString& prefix) {
        window->placeGraph(graphPanel);
        bind(prefix);
    }
    void bind(const QString& prefix) {
        loadLanguage(prefixedLanguage(prefix));
        CaptionBinding::Get_Language_Main(language, *window);
    }
};

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void mainWindowControls_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name"); // "#" stands for the language's prefix
        QTest::newRow("About picture") << "Image2"
                                       << "#52";
        QTest::newRow("details button") << "CoolButton1"
                                        << "#26 / #27";
        QTest::newRow("configuration button") << "CoolButton2"
                                              << "#28";
        QTest::newRow("language button") << "CoolButton3"
                                         << "#53";
        QTest::newRow("log button") << "CoolButton4"
                                    << "#34";
        QTest::newRow("size field, by its unit") << "txtMB"
                                                 << "MB";
        QTest::newRow("Go") << "cbFree"
                            << "#38";
        QTest::newRow("size list, by its label") << "Combo1"
                                                 << "#39";
        QTest::newRow("emergency level") << "txt_Level1"
                                         << "#44";
        QTest::newRow("optimal level") << "txt_Level3"
                                       << "#45";
        QTest::newRow("automatic optimisation") << "Check1"
                                                << "#46";
        QTest::newRow("extra size, by the check box before it") << "Text1"
                                                                << "#46";
        QTest::newRow("start with the system") << "Check2"
                                               << "#47";
        QTest::newRow("start minimised") << "Check3"
                                         << "#48";
        QTest::newRow("global shortcut, by its caption") << "txtHotkey"
                                                         << "#228";
        QTest::newRow("Save") << "Command2"
                              << "#51";
        QTest::newRow("log list, by its panel") << "lst_Log"
                                                << "Log";
        QTest::newRow("Clear log") << "Command4"
                                   << "#36";
        QTest::newRow("Close") << "Command1"
                               << "#50";
        QTest::newRow("graph, by its panel") << "picBarBox"
                                             << "#40";
    }

    // Each name is the caption or tooltip that labels the control, without its access key
    // marker, and follows the language when it changes.
    void mainWindowControls() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        NamedMainWindow f(QStringLiteral("L"));
        QWidget* widget = f.window->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(accessibleName(widget), QString(name).replace(QLatin1Char('#'), "L"));
        f.bind(QStringLiteral("M"));
        QCOMPARE(accessibleName(widget), QString(name).replace(QLatin1Char('#'), "M"));
    }

    // The log button's name is its tooltip, which says what a press will do.
    void logButtonFollowsItsTooltip() {
        NamedMainWindow f(QStringLiteral("L"));
        auto* button = f.find<QToolButton>("CoolButton4");
        button->click();
        QCOMPARE(accessibleName(button), QStringLiteral("L35"));
        button->click();
        QCOMPARE(accessibleName(button), QStringLiteral("L34"));
    }

    // No control that the keyboard reaches is left without a name, in any window.
    void everyFocusableControlIsNamed() {
        NamedMainWindow f(QStringLiteral("L"));
        const QList<QWidget*> main = focusable(*f.window);
        QVERIFY(main.size() >= 18);
        for (QWidget* widget : main)
            QVERIFY2(!accessibleName(widget).isEmpty(),
                     qPrintable(widget->objectName() + " " + widget->metaObject()->className()));

        ShippedInstallation in(QStringLiteral("English"), false);
        const auto about = in.openAbout();
        const auto chooser = in.openChooser(QStringLiteral("English"));
        for (QWidget* window :
             {static_cast<QWidget*>(about.get()), static_cast<QWidget*>(chooser.get())}) {
            const QList<QWidget*> controls = focusable(*window);
            QVERIFY(controls.size() >= 4);
            for (QWidget* widget : controls)
                QVERIFY2(!accessibleName(widget).isEmpty(),
                         qPrintable(window->objectName() + "." + widget->objectName()));
        }
    }

    void dialogControls_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("line");
        for (const char* language : {"English", "Deutsch"}) {
            QTest::addRow("%s About, Close", language) << language << "About"
                                                       << "Command1" << 121;
            QTest::addRow("%s chooser, folder tree", language) << language << "Language"
                                                               << "Dir1" << 189;
            QTest::addRow("%s chooser, OK", language) << language << "Language"
                                                      << "Command1" << 190;
            QTest::addRow("%s chooser, cancel", language) << language << "Language"
                                                          << "Command2" << 191;
            QTest::addRow("%s chooser, refresh", language) << language << "Language"
                                                           << "cmd_Refresh" << 193;
        }
    }

    // The dialogs' controls are named in the active language: the tree by its title.
    void dialogControls() {
        QFETCH(QString, language);
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, line);
        ShippedInstallation in(language, false);
        const std::unique_ptr<QWidget> opened = window == QLatin1String("About")
                                                    ? std::unique_ptr<QWidget>(in.openAbout())
                                                    : std::unique_ptr<QWidget>(in.openChooser());
        QWidget* widget = opened->findChild<QWidget*>(control);
        QVERIFY(widget);
        QString expected = in.table.LineText(line);
        expected.remove(QLatin1Char('&')); // the access key's marker
        QVERIFY(!expected.isEmpty());
        QCOMPARE(accessibleName(widget), expected);
    }

    // The graph is described by the memory load row's caption and the newest bar, and where
    // the tick has one, by the pressure row's caption and the pressure; the surface's tooltip
    // is then the legend of the two.
    void graphTellsTheLatestLoad() {
        NamedMainWindow f(QStringLiteral("L"));
        QWidget* surface = f.graphPanel->picBarBox();
        MemoryStatus status = bigMachine();
        const QList<std::pair<int, std::optional<double>>> ticks{
            {42, std::nullopt}, {7, 3.25}, {100, std::nullopt}};
        for (const auto& [load, pressure] : ticks) {
            status.dwMemoryLoad = load;
            status.memoryPressure = pressure;
            f.memory.setStatus(status);
            f.sampler.RefreshMemStat();
            f.graph.Timer_Graph_Timer();
            const QString loadText = QStringLiteral("L29 %1 %").arg(load);
            if (pressure) {
                QCOMPARE(accessibleDescription(surface), loadText + ", L199 3.25 %");
                QVERIFY(surface->toolTip().contains(loadText));
                QVERIFY(surface->toolTip().contains("L199 3.25 %"));
            } else {
                QCOMPARE(accessibleDescription(surface), loadText);
                QVERIFY(surface->toolTip().isEmpty());
            }
        }
        f.bind(QStringLiteral("M"));
        QCOMPARE(accessibleDescription(surface), QStringLiteral("M29 100 %"));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
