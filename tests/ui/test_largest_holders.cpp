// The largest holders of memory: five rows under the memory details while they are on screen,
// and the largest in the tray's tooltip away from the optimal level.

#include "AppFixture.h"
#include "CaptionBinding.h"
#include "LayoutCheck.h"
#include "LocaleScope.h"
#include "MainWindowFixture.h"

#include <QLabel>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

// Checks that the largest memory holders are read and shown only while someone can see them: as
// five rows under the memory details, and in the tray tooltip when memory is not at the optimal
// level. Each test sets a fixed holder list on a fake source, then shows the window, switches
// panels or refreshes memory. It then checks the labels or the tooltip, and checks watching()
// after every change in what is on screen. MB is 2^20 bytes, so 3210 * MB is shown as "3,210 MB".
constexpr std::int64_t MB = 1 << 20;

// Six holders, one more than the five rows, so the last one ("sixth", 1 MB) must never appear; the
// second name holds markup so that the test can check it is shown as plain text.
HolderList sixHolders() {
    return {{{"firefox", 3210 * MB},
             {"<b>Terminal</b>", 512 * MB},
             {"pipewire", 41 * MB},
             {"tavlin", 20 * MB},
             {"bash", 4 * MB},
             {"sixth", 1 * MB}},
            0};
}

// An 8192 MB machine at `load` percent in use, with the rest available: at load 90, (100 - 90) *
// 8192 * MB / 100 is about 819.2 MB free; the page file is given the same figures.
MemoryStatus machineAt(int load) {
    MemoryStatus s;
    s.dwMemoryLoad = load;
    s.dwTotalPhys = 8192 * MB;
    s.dwAvailPhys = (100 - load) * 8192 * MB / 100;
    s.dwTotalPageFile = 8192 * MB;
    s.dwAvailPageFile = s.dwAvailPhys;
    return s;
}

} // namespace

class TestLargestHolders : public QObject {
    Q_OBJECT
private slots:
    // The list is set before the window is shown, and watching() must stay false until the window
    // is exposed.
    void rowsUnderTheDetails() {
        const LocaleScope english{QLocale(QLocale::English, QLocale::UnitedStates)};
        MainWindowFixture f;
        f.loadLanguage(readFile(shippedLanguageFile(QStringLiteral("English"))));
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        f.memoryHolders.setList(sixHolders());
        QVERIFY(!f.holders.watching());

        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(f.holders.watching());
        auto* caption = f.find<QLabel>("lblHolders");
        QVERIFY(caption && caption->isVisible());
        QCOMPARE(caption->text(), QStringLiteral("Largest programs:"));
        const QStringList names{"firefox", "<b>Terminal</b>", "pipewire", "tavlin", "bash"};
        const QStringList sizes{"3,210 MB", "512 MB", "41 MB", "20 MB", "4 MB"};
        // Rows keep the list's descending order; the sizes use the United States English grouping
        // that LocaleScope sets for this test.
        for (int i = 0; i < 5; ++i) {
            auto* name = f.find<QLabel>(qPrintable(QStringLiteral("lblHolderName(%1)").arg(i)));
            auto* size = f.find<QLabel>(qPrintable(QStringLiteral("lblHolderSize(%1)").arg(i)));
            QVERIFY(name && size && name->isVisible() && size->isVisible());
            QCOMPARE(name->text(), names[i]);
            QCOMPARE(size->text(), sizes[i]);
        }
        // A name is shown as the characters it holds, never as markup.
        QCOMPARE(f.find<QLabel>("lblHolderName(1)")->textFormat(), Qt::PlainText);
        const QStringList problems = layoutProblems(f.window.get(), mainWindowRules());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // Fewer holders: fewer rows; none: no caption either.
        f.memoryHolders.setList({{{"firefox", 3210 * MB}, {"bash", 4 * MB}}, 0});
        // largestNow() makes the replaced list take effect before the rows are checked; two
        // holders leave rows 0 and 1 visible and hide row 2.
        f.holders.largestNow();
        QVERIFY(f.find<QLabel>("lblHolderName(1)")->isVisible());
        QVERIFY(!f.find<QLabel>("lblHolderName(2)")->isVisible());
        f.memoryHolders.setList({});
        f.holders.largestNow();
        QVERIFY(!caption->isVisible());
        QVERIFY(!f.find<QLabel>("lblHolderName(0)")->isVisible());

        // Put away: no more reading.
        f.window->hide();
        QVERIFY(!f.holders.watching());
    }

    // Panel switching alone must start and stop the reading, with the window shown throughout.
    void otherPanelStopsTheReading() {
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(f.holders.watching());
        // The configuration panel covers the details.
        QTest::mouseClick(f.find<QWidget>("CoolButton2"), Qt::LeftButton);
        QVERIFY(!f.holders.watching());
        QTest::mouseClick(f.find<QWidget>("CoolButton1"), Qt::LeftButton);
        QVERIFY(f.holders.watching());
    }

    // load is the percentage in use: 90 leaves 10 % free, below emergency; 50 leaves 50 %, between
    // the levels; 20 leaves 80 %, above optimal, where the tooltip is just the program name.
    void largestInTheTrayToolTip_data() {
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("toolTip");
        // The levels of a first start: emergency at 30 % free, optimal at 70 % free.
        const QString named = QStringLiteral("Tavlin\nLargest: firefox holds 3,210 MB");
        QTest::newRow("emergency") << 90 << named;
        QTest::newRow("between the levels") << 50 << named;
        QTest::newRow("optimal") << 20 << QStringLiteral("Tavlin");
    }

    void largestInTheTrayToolTip() {
        QFETCH(int, load);
        QFETCH(QString, toolTip);
        const LocaleScope english{QLocale(QLocale::English, QLocale::UnitedStates)};
        AppInFolder a;
        QVERIFY(writeFile(a.dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                          readFile(shippedLanguageFile(QStringLiteral("English")))));
        a.app->startup().ensureMainLoaded();
        a.fake.holders->setList(sixHolders());
        a.fake.memory->setStatus(machineAt(load));
        // Refreshing after the fake status is set makes the tooltip reflect this row's load.
        a.app->sampler().RefreshMemStat();
        QCOMPARE(a.app->tray().icon().toolTip(), toolTip);
        // The hidden window reads the list only while the tooltip names the largest.
        QCOMPARE(a.app->holders().watching(), toolTip != QLatin1String("Tavlin"));
    }
};

QTEST_MAIN(TestLargestHolders)
#include "test_largest_holders.moc"
