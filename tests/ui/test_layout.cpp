// Every window at each font size that people set their desktops to, 8 to 12 pt, in every
// shipped language: no control clipped, overlapping another or outside its parent, no window
// smaller than its design, and every text in the desktop's font or in the design's proportion
// to it. The scale factor comes from the environment (QT_SCALE_FACTOR must be set before the
// application starts): CTest runs this program once for each factor.
//
// A window is one row of the table in windows(): how to open it in a language, the
// exceptions its design allows (LayoutRules) and the texts that its design makes larger.

#include "AboutWindow.h"
#include "CaptionBinding.h"
#include "DesktopPorts.h"
#include "GraphPanel.h"
#include "LanguageWindow.h"
#include "LayoutCheck.h"
#include "LoadGraph.h"
#include "MainWindowFixture.h"
#include "ShippedInstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// A window opened in a language, with whatever keeps it alive (its installation, its
/// fixture), which goes when the last copy goes.
struct OpenedWindow {
    std::shared_ptr<void> owner;
    QWidget* window = nullptr;
};

/// A row of the table: a window, how the program opens it in a shipped language, the
/// exceptions its design allows, and its texts that the design makes larger than the
/// interface font (their design sizes in points, beside the interface font's 8.25).
struct WindowCase {
    const char* name;
    std::function<OpenedWindow(const QString& language)> open;
    LayoutRules rules;
    QMap<QString, qreal> largerTexts;
};

/// The program's own kind of window, with the installation it was opened on.
template <typename Window> struct Opened {
    ShippedInstallation installation;
    std::unique_ptr<Window> window;
    Opened(const QString& language, bool firstRun) : installation(language, firstRun) {}
};

OpenedWindow about(const QString& language) {
    auto opened = std::make_shared<Opened<AboutWindow>>(language, false);
    opened->window = opened->installation.openAbout();
    return {opened, opened->window.get()};
}

OpenedWindow chooser(const QString& language, bool firstRun) {
    auto opened = std::make_shared<Opened<LanguageWindow>>(language, firstRun);
    // The language's own folder opened, so that its picture shows beside the buttons.
    opened->window = opened->installation.openChooser(language);
    return {opened, opened->window.get()};
}

/// The message box that the program shows with the text that `text` takes from the active
/// language.
OpenedWindow messageBox(const QString& language, MessageIcon icon,
                        const std::function<QString(ShippedInstallation&)>& text) {
    auto opened = std::make_shared<Opened<QMessageBox>>(language, false);
    opened->window = QtMessageBoxes::create(icon, text(opened->installation));
    opened->window->show();
    return {opened, opened->window.get()};
}

/// The main window with its load graph, as the program puts them together.
struct MainWindowWithGraph {
    MainWindowFixture fixture;
    LoadGraph graph{fixture.sampler};
};

/// The main window in a language with the longest figures and texts its panels show, switched
/// to a panel by clicking `button` (none: the details panel it opens with).
OpenedWindow mainWindow(const QString& language, const char* button) {
    auto opened = std::make_shared<MainWindowWithGraph>();
    MainWindowFixture& f = opened->fixture;
    f.loadLanguage(readFile(shippedLanguageFile(language)));
    auto* graphLayout = new QVBoxLayout(f.window->graphHost());
    graphLayout->setContentsMargins(0, 0, 0, 0);
    graphLayout->addWidget(new GraphPanel(opened->graph));
    f.showLongTexts();
    CaptionBinding::Get_Language_Main(f.language, *f.window);
    f.window->show();
    if (button)
        f.find<QAbstractButton>(button)->click();
    return {opened, f.window.get()};
}

QString updateMissing(ShippedInstallation& in) {
    // The About window's own message, with the path of the missing update program.
    const auto window = in.openAbout();
    window->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    return in.messages.boxes.empty() ? QString() : in.messages.boxes.back().text;
}

const std::vector<WindowCase>& windows() {
    static const std::vector<WindowCase> cases = {
        {"main, details",
         [](const QString& l) { return mainWindow(l, nullptr); },
         mainWindowRules(),
         {}},
        {"main, configuration",
         [](const QString& l) { return mainWindow(l, "CoolButton2"); },
         mainWindowRules(),
         {}},
        {"main, log",
         [](const QString& l) { return mainWindow(l, "CoolButton4"); },
         mainWindowRules(),
         {}},
        {"About", about, {QSize(AboutWindow::Width, AboutWindow::Height), {}, {}, {}}, {}},
        {"chooser",
         [](const QString& language) { return chooser(language, false); },
         {QSize(LanguageWindow::Width, LanguageWindow::Height), {}, {}, {}},
         {{QStringLiteral("lbl_Lingua"), 15.75}}},
        // The first run's cancel button lies in front of the normal one, at the same place.
        {"chooser first run",
         [](const QString& language) { return chooser(language, true); },
         {QSize(LanguageWindow::Width, LanguageWindow::Height),
          {QStringLiteral("Command3")},
          {},
          {}},
         {{QStringLiteral("lbl_Lingua"), 15.75}}},
        {"options saved",
         [](const QString& language) {
             return messageBox(language, MessageIcon::Information,
                               [](ShippedInstallation& in) { return in.table.LineText(92); });
         },
         {},
         {}},
        {"options not saved",
         [](const QString& language) {
             return messageBox(language, MessageIcon::Exclamation,
                               [](ShippedInstallation& in) { return in.table.LineText(98); });
         },
         {},
         {}},
        {"already running",
         [](const QString& language) {
             return messageBox(language, MessageIcon::Error, [](ShippedInstallation& in) {
                 return in.table.numberedMessage(104);
             });
         },
         {},
         {}},
        {"language not changed",
         [](const QString& language) {
             return messageBox(language, MessageIcon::Error, [](ShippedInstallation& in) {
                 return in.table.numberedMessage(192);
             });
         },
         {},
         {}},
        {"update program missing",
         [](const QString& language) {
             return messageBox(language, MessageIcon::Exclamation, updateMissing);
         },
         {},
         {}},
    };
    return cases;
}

const qreal kDesignPoints = 8.25;

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_desktopFont = QApplication::font();
        qInfo("scale factor %s, desktop font %s", qgetenv("QT_SCALE_FACTOR").constData(),
              qPrintable(m_desktopFont.toString()));
    }

    void cleanup() { QApplication::setFont(m_desktopFont); }

    void fits_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("points");
        const QStringList languages = shippedLanguages();
        QVERIFY(!languages.isEmpty());
        for (std::size_t i = 0; i < windows().size(); ++i)
            for (const QString& language : languages)
                for (const qreal points : {8.0, 9.0, 10.0, 11.0, 12.0})
                    QTest::addRow("%s, %s, %g pt", windows()[i].name, qPrintable(language), points)
                        << int(i) << language << points;
    }

    void fits() {
        QFETCH(int, window);
        QFETCH(QString, language);
        QFETCH(qreal, points);
        setApplicationPointSize(points);
        const WindowCase& row = windows()[std::size_t(window)];
        const OpenedWindow opened = row.open(language);
        QVERIFY(QTest::qWaitForWindowExposed(opened.window));
        const QStringList problems = layoutProblems(opened.window, row.rules);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n   "))));
    }

    void textsFollowTheDesktopFont_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<qreal>("points");
        for (std::size_t i = 0; i < windows().size(); ++i)
            for (const qreal points : {8.0, 12.0})
                QTest::addRow("%s, %g pt", windows()[i].name, points) << int(i) << points;
    }

    void textsFollowTheDesktopFont() {
        QFETCH(int, window);
        QFETCH(qreal, points);
        const WindowCase& row = windows()[std::size_t(window)];
        const OpenedWindow opened = row.open(shippedLanguages().first());
        // The desktop's font changes while the window is open, as when the user sets it.
        setApplicationPointSize(points);
        QCoreApplication::sendPostedEvents();
        int texts = 0;
        for (const QWidget* control : opened.window->findChildren<QWidget*>()) {
            if (!qobject_cast<const QLabel*>(control) &&
                !qobject_cast<const QAbstractButton*>(control) &&
                !qobject_cast<const QGroupBox*>(control))
                continue;
            const qreal expected = points *
                                   row.largerTexts.value(control->objectName(), kDesignPoints) /
                                   kDesignPoints;
            QVERIFY2(qAbs(control->font().pointSizeF() - expected) < 0.01,
                     qPrintable(QStringLiteral("%1: %2 pt, not %3 pt")
                                    .arg(control->objectName())
                                    .arg(control->font().pointSizeF())
                                    .arg(expected)));
            ++texts;
        }
        QVERIFY(texts > 0);
        // And the window has the room its texts now need.
        QVERIFY2(layoutProblems(opened.window, row.rules).isEmpty(),
                 qPrintable(layoutProblems(opened.window, row.rules).join(QStringLiteral("; "))));
    }

private:
    QFont m_desktopFont;
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
