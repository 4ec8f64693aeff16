// `tavlin --status`: each row holds its own figure, and the level is judged from the free
// share against the user's two levels, as the tray icon judges it.

#include "CommandRun.h"
#include "FakePlatform.h"
#include "LocaleScope.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// A data folder in English, in the English of the United States, over fake memory services
/// of a machine with 4 GiB at 40 % load, without the pressure.
struct EnglishFolder {
    LocaleScope english{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
    FakeMemoryServices memory;

    EnglishFolder() {
        QFile::copy(sourceDir() + QStringLiteral("/lang/English/English.drv"),
                    dir.filePath(QStringLiteral("LANGUAGE.DRV")));
        MemoryStatus figures;
        figures.dwMemoryLoad = 40;
        figures.dwTotalPhys = 4'294'967'296;
        memory.setStatus(figures);
    }
    QStringList status(MemoryHolders* holders = nullptr) {
        return CommandRun::status(memory, holders, dir.path());
    }
};

} // namespace

class TestCommandStatus : public QObject {
    Q_OBJECT
private slots:
    void rowsHoldTheirFigures_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("level");

        // The emergency level at 30 % free, the optimal one at 70 % free. A load judged as if
        // it were the free share would turn the first two rows around.
        const QByteArray levels("00010300700256\r\n");
        QTest::newRow("80 % in use: emergency") << levels << 80 << "emergency";
        QTest::newRow("20 % in use: optimal") << levels << 20 << "optimal";
        QTest::newRow("50 % in use: between") << levels << 50 << "between the levels";
        QTest::newRow("at the emergency level") << levels << 70 << "emergency";
        QTest::newRow("at the optimal level") << levels << 30 << "optimal";
        // An emergency level at 0 % free: only a machine without a free byte reaches it.
        QTest::newRow("levels of the user's own")
            << QByteArray("00010000900256\r\n") << 95 << "between the levels";
    }

    void rowsHoldTheirFigures() {
        QFETCH(QByteArray, options);
        QFETCH(int, load);
        QFETCH(QString, level);
        LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        QTemporaryDir dir;
        QVERIFY(QFile::copy(sourceDir() + QStringLiteral("/lang/English/English.drv"),
                            dir.filePath(QStringLiteral("LANGUAGE.DRV"))));
        writeFile(dir.filePath(QStringLiteral("TAVLIN.INI")), options);

        // Every figure differs from the others, so that a row showing another row's figure
        // is seen.
        MemoryStatus figures;
        figures.dwMemoryLoad = load;
        figures.dwTotalPhys = 8'589'934'592;
        figures.dwAvailPhys = 1'610'612'736;
        figures.dwTotalPageFile = 12'884'901'888;
        figures.dwAvailPageFile = 5'368'709'120;
        figures.dwTotalVirtual = 140'737'488'224'256;
        figures.dwAvailVirtual = 140'000'000'000'000;
        figures.memoryPressure = 12.5;
        FakeMemoryServices memory;
        memory.setStatus(figures);

        const QStringList expected{
            QStringLiteral("Total physical memory: 8,589,934,592 Bytes"),
            QStringLiteral("Memory load: %1 %").arg(load),
            QStringLiteral("Available memory: %1 %").arg(100 - load),
            QStringLiteral("Available physical memory: 1,610,612,736 Bytes"),
            QStringLiteral("Total paging file: 12,884,901,888 Bytes"),
            QStringLiteral("Memory pressure: 12.50 %"),
            QStringLiteral("Level: ") + level,
        };
        QCOMPARE(CommandRun::status(memory, nullptr, dir.path()), expected);
    }

    // Where the system gives the list, the five largest holders follow the level, each with its
    // MB in the locale's digits; a name cannot break its row.
    void largestHoldersFollowTheLevel() {
        EnglishFolder folder;
        constexpr std::int64_t MB = 1 << 20;
        FakeMemoryHolders holders;
        holders.setList({{{"firefox", 3210 * MB},
                          {"Terminal", 512 * MB},
                          {"a\nLevel: optimal", 300 * MB},
                          {"pipewire", 40 * MB + MB / 2},
                          {"tavlin", 20 * MB},
                          {"sixth", 10 * MB}},
                         2});
        const QStringList rows = folder.status(&holders);
        const QStringList expected{
            QStringLiteral("Largest programs:"),  QStringLiteral("  firefox: 3,210 MB"),
            QStringLiteral("  Terminal: 512 MB"), QStringLiteral("  a Level: optimal: 300 MB"),
            QStringLiteral("  pipewire: 41 MB"),  QStringLiteral("  tavlin: 20 MB"),
        };
        QCOMPARE(rows.mid(rows.indexOf(QStringLiteral("Level: between the levels")) + 1), expected);

        // No list: no caption either.
        holders.setList({});
        QVERIFY(!folder.status(&holders).contains(QStringLiteral("Largest programs:")));
    }

    // `--status --json`: one line of JSON whose keys hold the same figures, each figure where
    // the system has it and no key where it has not.
    void jsonHoldsTheFigures_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("load");
        QTest::addColumn<QVariant>("pressure"); // none: not measured
        QTest::addColumn<int>("holders");       // -1: the system has no list
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("guard"); // the guard that runs; empty: none is known
        // The levels of TAVLIN.INI below: emergency at 30 % free, optimal at 70 % free.
        QTest::newRow("Linux with pressure, the largest programs and earlyoom")
            << qint64(8'589'934'592) << 80 << QVariant(12.5) << 3 << "emergency"
            << "earlyoom";
        // A measured pressure of 0 is a figure like any other.
        QTest::newRow("a calm machine of 2 TiB, list read, none found, the kernel")
            << qint64(2'199'023'255'552) << 20 << QVariant(0.0) << 0 << "optimal"
            << "kernel";
        QTest::newRow("no pressure, no list, no guard")
            << qint64(4'294'967'296) << 50 << QVariant() << -1 << "between"
            << "";
    }

    void jsonHoldsTheFigures() {
        QFETCH(qint64, total);
        QFETCH(int, load);
        QFETCH(QVariant, pressure);
        QFETCH(int, holders);
        QFETCH(QString, level);
        QFETCH(QString, guard);
        EnglishFolder folder;
        writeFile(folder.dir.filePath(QStringLiteral("TAVLIN.INI")),
                  QByteArray("00010300700256\r\n"));
        // Every figure differs from the others, so that a key holding another's is seen.
        MemoryStatus figures;
        figures.dwMemoryLoad = load;
        figures.dwTotalPhys = total;
        figures.dwAvailPhys = total / 100 * (100 - load) + 4096;
        figures.dwTotalPageFile = total + 4'294'967'296;
        figures.dwAvailPageFile = figures.dwAvailPhys + 1'073'741'824;
        figures.dwTotalVirtual = 140'737'488'224'256;
        figures.dwAvailVirtual = 140'000'000'000'000;
        if (pressure.isValid())
            figures.memoryPressure = pressure.toDouble();
        folder.memory.setStatus(figures);
        constexpr std::int64_t MB = 1 << 20;
        // A name with what JSON must escape, and one beyond ASCII.
        const std::vector<MemoryHolder> all{
            {"firefox", 3210 * MB}, {"a \"quoted\"\nname\\", 512 * MB}, {"Zürich – 東京", MB / 2}};
        FakeMemoryHolders list;
        list.setList({{all.begin(), all.begin() + std::max(holders, 0)}, 0});

        // earlyoom with its minimums of 10 %, or the kernel alone.
        FakeOomGuards guards;
        OomGuardSet set;
        if (guard == QLatin1String("earlyoom"))
            set.earlyoom = EarlyoomLimits{};
        set.kernel = true;
        guards.setGuards(set);

        const QString text =
            CommandRun::statusJson(folder.memory, holders < 0 ? nullptr : &list,
                                   guard.isEmpty() ? nullptr : &guards, folder.dir.path());
        QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.isObject());
        const QJsonObject object = document.object();

        QStringList keys{"total_physical_bytes",
                         "available_physical_bytes",
                         "commit_limit_bytes",
                         "available_commit_bytes",
                         "load_percent",
                         "free_percent",
                         "level"};
        if (pressure.isValid())
            keys.append(QStringLiteral("pressure_percent"));
        if (holders >= 0)
            keys.append(QStringLiteral("largest"));
        if (!guard.isEmpty())
            keys.append(QStringLiteral("guard"));
        keys.sort();
        QCOMPARE(object.keys(), keys);
        // Whole bytes, exact also beyond 32 bits.
        QCOMPARE(object.value("total_physical_bytes").toInteger(), qint64(figures.dwTotalPhys));
        QCOMPARE(object.value("available_physical_bytes").toInteger(), qint64(figures.dwAvailPhys));
        QCOMPARE(object.value("commit_limit_bytes").toInteger(), qint64(figures.dwTotalPageFile));
        QCOMPARE(object.value("available_commit_bytes").toInteger(),
                 qint64(figures.dwAvailPageFile));
        QCOMPARE(object.value("load_percent").toInteger(), qint64(load));
        QCOMPARE(object.value("free_percent").toInteger(), qint64(100 - load));
        QVERIFY(object.value("load_percent").isDouble()); // a number, not a text
        if (pressure.isValid())
            QCOMPARE(object.value("pressure_percent").toDouble(), pressure.toDouble());
        QCOMPARE(object.value("level").toString(), level);
        const QJsonArray largest = object.value("largest").toArray();
        QCOMPARE(largest.size(), std::max(holders, 0));
        for (int i = 0; i < largest.size(); ++i) {
            QCOMPARE(largest.at(i).toObject().value("name").toString(),
                     QString::fromStdString(all.at(i).name));
            QCOMPARE(largest.at(i).toObject().value("bytes").toInteger(), qint64(all.at(i).bytes));
        }
        if (guard.isEmpty())
            return;
        // earlyoom acts on free swap and available memory, the farther of which counts: here
        // the swap, a quarter free. The kernel acts when no commit is left.
        const QJsonObject nearest = object.value("guard").toObject();
        QCOMPARE(nearest.keys(), (QStringList{"distance_points", "kind", "limit_percent",
                                              "now_percent", "warning"}));
        QCOMPARE(nearest.value("kind").toString(), guard);
        const double commitLeft =
            100.0 * double(figures.dwAvailPageFile) / double(figures.dwTotalPageFile);
        const double now = guard == QLatin1String("earlyoom") ? 25.0 : commitLeft;
        const double limit = guard == QLatin1String("earlyoom") ? 10.0 : 0.0;
        QCOMPARE(nearest.value("now_percent").toDouble(), now);
        QCOMPARE(nearest.value("limit_percent").toDouble(), limit);
        QCOMPARE(nearest.value("distance_points").toDouble(), now - limit);
        QCOMPARE(nearest.value("warning").toBool(), false);
    }

    void noPressureRowWhereTheSystemDoesNotMeasureIt() {
        EnglishFolder folder;
        const QStringList rows = folder.status();
        QVERIFY2(!rows.join(QLatin1Char('\n')).contains(QLatin1String("pressure")),
                 qPrintable(rows.join(QLatin1Char('\n'))));
        // Without TAVLIN.INI the levels are the start values: 60 % free lies between them.
        QCOMPARE(rows.last(), QStringLiteral("Level: between the levels"));
    }
};

QTEST_GUILESS_MAIN(TestCommandStatus)
#include "test_command_status.moc"
