// What a run cost: for a minute after a completed run, what the machine read back from swap
// and from files, said in one log line; where the system counts only the total, that total.

#include "RunCost.h"
#include "RunHarness.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(ReadBacks)
Q_DECLARE_METATYPE(std::optional<ReadBacks>)

namespace {

/// The minute of the tests: short, so that they wait for the measure's end as it comes.
constexpr int MeasureMs = 20;

/// Counters that give only the total read back, `bytes`.
ReadBacks totalOnly(std::int64_t bytes) {
    ReadBacks counters;
    counters.unsplit = bytes;
    return counters;
}

/// A completed block run of the harness.
void completeARun(RunHarness& h) {
    h.fake.setBacked(false);
    h.sample(57, 100 * MB);
    h.state.setTxtMB(QStringLiteral("300"));
    h.requests.runTxtMB();
    QCOMPARE(h.finish(), OptimizeEngine::End::Completed);
}

} // namespace

class TestRunCost : public QObject {
    Q_OBJECT
private slots:
    void aMinuteAfterTheRun_data() {
        QTest::addColumn<ReadBacks>("atTheStart");
        QTest::addColumn<std::optional<ReadBacks>>("atTheEnd");
        QTest::addColumn<QString>("line"); // empty: no line
        QTest::addColumn<QString>("detail");
        const ReadBacks start{100 * MB, 50 * MB};
        QTest::newRow("swap and files came back")
            << start
            << std::optional<ReadBacks>({start.fromSwap + 100 * MB, start.fromFiles + 40 * MB})
            << "L213 140"
            << "L214 100 40";
        QTest::newRow("nothing came back") << start << std::optional<ReadBacks>(start) << "L213 0"
                                           << "L214 0 0";
        // A group made anew counts from zero again: no cost can be told.
        QTest::newRow("counters went backwards")
            << start << std::optional<ReadBacks>({start.fromSwap - MB, start.fromFiles + MB}) << ""
            << "";
        QTest::newRow("counters gone") << start << std::optional<ReadBacks>() << ""
                                       << "";

        // Counters of the total alone (Windows): the line gives it, the tooltip no split.
        const ReadBacks total = totalOnly(150 * MB);
        QTest::newRow("total only came back")
            << total << std::optional<ReadBacks>(totalOnly(290 * MB)) << "L213 140"
            << "";
        QTest::newRow("total only, nothing came back")
            << total << std::optional<ReadBacks>(total) << "L213 0"
            << "";
        // A counter that wrapped round.
        QTest::newRow("total only went backwards")
            << total << std::optional<ReadBacks>(totalOnly(10 * MB)) << ""
            << "";
        QTest::newRow("total only, then split")
            << total << std::optional<ReadBacks>({200 * MB, 100 * MB}) << ""
            << "";
    }

    void aMinuteAfterTheRun() {
        QFETCH(ReadBacks, atTheStart);
        QFETCH(std::optional<ReadBacks>, atTheEnd);
        QFETCH(QString, line);
        QFETCH(QString, detail);
        RunHarness h;
        RunCost cost(h.engine, h.memory, h.log, h.language, MeasureMs);
        QSignalSpy measured(&cost, &RunCost::measured);
        h.fake.setReadBacks(atTheStart);
        completeARun(h);
        QVERIFY(cost.measuring());
        const qsizetype entries = h.log.entries().size();

        h.fake.setReadBacks(atTheEnd);
        QTRY_VERIFY(!cost.measuring());
        // The run's own pages were the machine's: a block run asks about the whole machine.
        QCOMPARE(h.fake.readBackGroups(), (std::vector<std::string>{"", ""}));
        QCOMPARE(measured.size(), 1);
        QCOMPARE(measured.at(0).at(0).toString(), line);
        if (line.isEmpty()) {
            QCOMPARE(h.log.entries().size(), entries);
            return;
        }
        QCOMPARE(h.log.entries().size(), entries + 1);
        QCOMPARE(h.log.entries().last(), line);
        // Its tooltip tells the two figures where they are known.
        QCOMPARE(h.log.detail(int(entries)), detail);
    }

    void noMeasureWithoutCounters() {
        RunHarness h;
        RunCost cost(h.engine, h.memory, h.log, h.language, MeasureMs);
        completeARun(h);
        QVERIFY(!cost.measuring());
    }

    void noMeasureAfterARefusal() {
        RunHarness h;
        RunCost cost(h.engine, h.memory, h.log, h.language, MeasureMs);
        h.fake.setReadBacks(ReadBacks{});
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("50")); // not larger than what is available
        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Refused);
        QVERIFY(!cost.measuring());
    }

    void aKernelRunIsMeasuredInItsGroup() {
        RunHarness h;
        RunCost cost(h.engine, h.memory, h.log, h.language, MeasureMs);
        FakeReclaimScript script;
        script.reclaimable = std::optional<std::int64_t>(4096 * MB);
        h.fake.setKernelReclaim(script);
        h.fake.setReadBacks(ReadBacks{});
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("300"));
        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Completed);
        QVERIFY(cost.measuring());
        QTRY_VERIFY(!cost.measuring());
        QCOMPARE(h.fake.readBackGroups(), (std::vector<std::string>{script.group, script.group}));
    }

    void theNextRunEndsTheMeasure() {
        RunHarness h;
        // A minute long: only the next run can end it within the test.
        RunCost cost(h.engine, h.memory, h.log, h.language);
        QSignalSpy measured(&cost, &RunCost::measured);
        h.fake.setReadBacks(ReadBacks{});
        completeARun(h);
        QVERIFY(cost.measuring());
        h.fake.setReadBacks(ReadBacks{10 * MB, 10 * MB});
        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Completed);
        // The first minute ends without a line; the second run measures its own minute.
        QVERIFY(cost.measuring());
        QCOMPARE(measured.size(), 1);
        QCOMPARE(measured.at(0).at(0).toString(), QString());
        QCOMPARE(h.fake.readBackGroups().size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestRunCost)
#include "test_run_cost.moc"
