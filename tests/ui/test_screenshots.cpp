// Every shipped language in the real main window, with made-up memory figures: each panel
// and the log overlay is saved as a PNG for a look by eye, and the layout is checked for
// texts that do not fit their controls and for controls that overlap. The About window and
// the language chooser are saved too, with a message box, at 8 and at 12 pt. Each window is
// laid out in its language's direction: a right-to-left language's are mirrored.

#include "AppFixture.h"
#include "CaptionBinding.h"
#include "DesktopPorts.h"
#include "GraphPanel.h"
#include "LayoutCheck.h"
#include "LoadGraph.h"
#include "MainWindowFixture.h"
#include "ShippedInstallation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString kScreenshotDir = QStringLiteral(TAVLIN_SCREENSHOT_DIR);

QString screenshotFile(const QString& window, const QString& language, qreal points) {
    return QStringLiteral("%1/%2-%3-%4pt.png").arg(kScreenshotDir, window, language).arg(points);
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(kScreenshotDir));
        m_desktopFont = QApplication::font();
    }

    void cleanup() { QApplication::setFont(m_desktopFont); }

    void languages_data() {
        QTest::addColumn<QString>("drv");
        QTest::addColumn<qreal>("points"); // 0: the desktop's own size
        const QStringList folders = shippedLanguages();
        QVERIFY(!folders.isEmpty());
        for (const QString& name : folders)
            QTest::newRow(qPrintable(name)) << shippedLanguageFile(name) << 0.0;
        // The largest size people use, in a short, a long and a wide-character language, and
        // in Japanese, Arabic (right to left) and Greek.
        for (const char* name :
             {"English", "Deutsch", "Zhongwen", "Nihongo", "Arabiya", "Ellinika"}) {
            if (folders.contains(QLatin1String(name)))
                QTest::addRow("%s 12 pt", name)
                    << shippedLanguageFile(QString::fromLatin1(name)) << 12.0;
        }
    }

    void languages() {
        QFETCH(QString, drv);
        QFETCH(qreal, points);
        if (points > 0)
            setApplicationPointSize(points);
        const QString name = QFileInfo(drv).completeBaseName() +
                             (points > 0 ? QStringLiteral("-%1pt").arg(points) : QString());
        MainWindowFixture f;
        f.loadLanguage(readFile(drv));
        QVERIFY2(f.language.lines().size() > 193, qPrintable(drv));

        // The graph as the program shows it, with a minute of varying load behind it.
        LoadGraph graph(f.sampler);
        auto* graphLayout = new QVBoxLayout(f.window->graphHost());
        graphLayout->setContentsMargins(0, 0, 0, 0);
        graphLayout->addWidget(new GraphPanel(graph));
        MemoryStatus status = bigMachine();
        for (int tick = 0; tick < 60; ++tick) {
            status.dwMemoryLoad = 40 + (tick * 7) % 45;
            f.memory.setStatus(status);
            f.sampler.RefreshMemStat();
            graph.Timer_Graph_Timer();
        }
        f.showLongTexts();
        CaptionBinding::Get_Language_Main(f.language, *f.window);

        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

        const struct {
            const char* panel;
            const char* button; // clicked to get there
        } states[] = {{"details", nullptr}, {"config", "CoolButton2"}, {"log", "CoolButton4"}};
        for (const auto& state : states) {
            if (state.button)
                f.find<QAbstractButton>(state.button)->click();
            const QString file = QStringLiteral("%1/main-%2-%3.png")
                                     .arg(kScreenshotDir, name, QLatin1String(state.panel));
            QVERIFY2(f.window->grab().save(file), qPrintable(file));
            const QStringList problems = layoutProblems(f.window.get(), mainWindowRules());
            QVERIFY2(problems.isEmpty(),
                     qPrintable(QLatin1String(state.panel) + QStringLiteral(": ") +
                                problems.join(QStringLiteral("; "))));
        }
    }

    // The details panel with the memory pressure's row, which only a system that reports the
    // pressure shows, and the graph with the pressure's line, in English at the desktop's size
    // and at 12 pt; then the log of a completed run, with the line of what it cost.
    void pressureRow_data() {
        QTest::addColumn<qreal>("points"); // 0: the desktop's own size
        QTest::addColumn<QString>("language");
        QTest::newRow("desktop size") << 0.0 << "English";
        QTest::newRow("12 pt") << 12.0 << "English";
        QTest::newRow("Arabic 12 pt") << 12.0 << "Arabiya";
    }

    void pressureRow() {
        QFETCH(qreal, points);
        QFETCH(QString, language);
        if (points > 0)
            setApplicationPointSize(points);
        MainWindowFixture f;
        f.loadLanguage(readFile(shippedLanguageFile(language)));
        // The largest holders of memory under the figures, as a desktop session has them.
        constexpr std::int64_t MB = 1 << 20;
        f.memoryHolders.setList({{{"Firefox", 3210 * MB},
                                  {"Visual Studio Code", 1406 * MB},
                                  {"gnome-shell", 512 * MB},
                                  {"Terminal", 96 * MB},
                                  {"tavlin", 21 * MB}},
                                 0});
        f.showLongTexts();
        LoadGraph graph(f.sampler);
        f.window->placeGraph(new GraphPanel(graph));
        // A minute and a half of a machine running short: the load climbs, the pressure
        // follows once it is high, a run frees memory, and the pressure fades.
        MemoryStatus status = bigMachine();
        for (int tick = 0; tick < 99; ++tick) {
            const int load = tick < 60 ? 55 + tick * 2 / 3 : 48;
            const double pressure = tick < 40   ? 0.0
                                    : tick < 60 ? (tick - 40) * 1.8
                                                : 36.0 / (tick - 58);
            status.dwMemoryLoad = load;
            status.memoryPressure = pressure;
            f.memory.setStatus(status);
            f.sampler.RefreshMemStat();
            graph.Timer_Graph_Timer();
        }
        status.memoryPressure = 3.25;
        f.memory.setStatus(status);
        f.sampler.RefreshMemStat();
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(f.find<QLabel>("lblPressure")->isVisible());

        const QString file = QStringLiteral("%1/main-%2%3-details-pressure.png")
                                 .arg(kScreenshotDir, language,
                                      points > 0 ? QStringLiteral("-%1pt").arg(points) : QString());
        QVERIFY2(f.window->grab().save(file), qPrintable(file));
        QStringList problems = layoutProblems(f.window.get(), mainWindowRules());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));

        // The log of a completed run, with what came back of it in the minute after.
        const auto line = [&](int n, const QStringList& arguments = {}) {
            return f.language.fill(f.language.LineText(n), arguments);
        };
        const QString at = QLatin1Char(' ') + ActivityLog::timestamp();
        f.log.clearAndWriteHeader();
        f.log.append(ActivityLog::blankEntry());
        f.log.append(line(62) + at);
        f.log.append(line(206));
        f.log.append(line(60) + QStringLiteral(" 91 %"));
        f.log.append(line(61) + QStringLiteral(" 48 %"));
        f.log.append(line(63) + at);
        f.log.append(
            line(196, {QStringLiteral("2,812"), QStringLiteral("91"), QStringLiteral("48")}));
        f.log.append(line(213, {QStringLiteral("140")}),
                     line(214, {QStringLiteral("96"), QStringLiteral("44")}));
        f.find<QAbstractButton>("CoolButton4")->click();
        const QString logFile =
            QStringLiteral("%1/main-%2%3-log-cost.png")
                .arg(kScreenshotDir, language,
                     points > 0 ? QStringLiteral("-%1pt").arg(points) : QString());
        QVERIFY2(f.window->grab().save(logFile), qPrintable(logFile));
        problems = layoutProblems(f.window.get(), mainWindowRules());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The memory details of a machine running short at 12 pt: earlyoom runs, and the row of the
    // nearest guard stands between the figures and the largest programs.
    void guardRow() {
        setApplicationPointSize(12);
        AppInFolder a;
        QVERIFY(writeFile(a.dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                          readFile(shippedLanguageFile(QStringLiteral("English")))));
        constexpr std::int64_t MB = 1 << 20;
        a.fake.holders->setList({{{"Firefox", 3210 * MB},
                                  {"Visual Studio Code", 1406 * MB},
                                  {"gnome-shell", 512 * MB},
                                  {"Terminal", 96 * MB},
                                  {"tavlin", 21 * MB}},
                                 0});
        OomGuardSet guards;
        guards.kernel = true;
        guards.earlyoom = EarlyoomLimits{};
        a.fake.guards->setGuards(guards);
        // 8 GiB with 17 % available, 2 GiB of swap with 15 % free.
        MemoryStatus status = bigMachine();
        status.dwTotalPhys = 8192 * MB;
        status.dwAvailPhys = 1393 * MB;
        status.dwMemoryLoad = 83;
        status.dwTotalPageFile = (8192 + 2048) * MB;
        status.dwAvailPageFile = (1393 + 307) * MB;
        a.fake.memory->setStatus(status);
        a.app->startup().ensureMainLoaded();
        a.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.main()));
        QTRY_VERIFY(a.main().findChild<QLabel*>(QStringLiteral("lblHolderName(0)"))->isVisible());
        QVERIFY(a.main().findChild<QLabel*>(QStringLiteral("lblGuardValue"))->isVisible());

        const QString file =
            QStringLiteral("%1/main-English-12pt-details-guard.png").arg(kScreenshotDir);
        QVERIFY2(a.main().grab().save(file), qPrintable(file));
        const QStringList problems = layoutProblems(&a.main(), mainWindowRules());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The About window and the chooser at the smallest and the largest font size people use.
    void smallWindows_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("points");
        for (const QString& name : shippedLanguages())
            for (const qreal points : {8.0, 12.0})
                QTest::addRow("%s %g pt", qPrintable(name), points) << name << points;
    }

    void smallWindows() {
        QFETCH(QString, language);
        QFETCH(qreal, points);
        setApplicationPointSize(points);
        {
            ShippedInstallation in(language, false);
            const auto about = in.openAbout();
            QVERIFY(QTest::qWaitForWindowExposed(about.get()));
            const QString file = screenshotFile(QStringLiteral("about"), language, points);
            QVERIFY2(about->grab().save(file), qPrintable(file));
            const auto chooser = in.openChooser(language);
            QVERIFY(QTest::qWaitForWindowExposed(chooser.get()));
            const QString chooserFile = screenshotFile(QStringLiteral("chooser"), language, points);
            QVERIFY2(chooser->grab().save(chooserFile), qPrintable(chooserFile));
            // The chooser's failure message, the longest the program shows.
            const auto box =
                QtMessageBoxes::create(MessageIcon::Error, in.table.numberedMessage(192));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            const QString boxFile = screenshotFile(QStringLiteral("message"), language, points);
            QVERIFY2(box->grab().save(boxFile), qPrintable(boxFile));
        }
        ShippedInstallation firstRun(language, true);
        const auto chooser = firstRun.openChooser();
        QVERIFY(QTest::qWaitForWindowExposed(chooser.get()));
        const QString file = screenshotFile(QStringLiteral("chooser-first-run"), language, points);
        QVERIFY2(chooser->grab().save(file), qPrintable(file));
    }

private:
    QFont m_desktopFont;
};

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
