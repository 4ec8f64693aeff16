/*
 * Unit tests for MemorySampler, fed by a FakeMemoryServices whose status and granularity each test
 * sets. RefreshMemStat reads the fake's status. When that status has figures and differs from the
 * stored one, the sampler stores it and emits sampled. readGranularity stores the granularity
 * silently, and showGranularity announces it once. The tests also check that a listener's nested
 * refresh outlasts the outer one, and that the refresh text sets Timer1's interval, falling back
 * to 1000 ms.
 */
#include "FakePlatform.h"
#include "MemorySampler.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavlin;

// Registers MemoryStatus with Qt's meta-type system, so QSignalSpy arguments can be turned back
// into it with value<MemoryStatus>().
Q_DECLARE_METATYPE(tavlin::MemoryStatus)

namespace {
// A fixed, fully filled status that every test reuses; tests that need a different sample change
// one field of a copy.
MemoryStatus status512() {
    MemoryStatus s;
    s.dwMemoryLoad = 57;
    s.dwTotalPhys = 536870912;
    s.dwAvailPhys = 230686720;
    s.dwTotalPageFile = 1610612736;
    s.dwAvailPageFile = 1073741824;
    s.dwTotalVirtual = 140737488289792;
    s.dwAvailVirtual = 140737000000000;
    return s;
}
} // namespace

class TestSampler : public QObject {
    Q_OBJECT
private slots:
    void nothingBeforeTheFirstSample() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        QVERIFY(!sampler.hasSample());
        // Before the first refresh, the status reads as a default-constructed MemoryStatus even
        // though the fake already holds figures, so building the sampler does not sample.
        QCOMPARE(sampler.status(), MemoryStatus{});
        QVERIFY(!sampler.granularityShown());
    }

    void sampleIsAnnouncedOnceWithItsFigures() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        QSignalSpy sampled(&sampler, &MemorySampler::sampled);
        sampler.RefreshMemStat();
        QCOMPARE(sampled.count(), 1);
        // The single emission carries the full status as its first argument.
        QCOMPARE(sampled.at(0).at(0).value<MemoryStatus>(), status512());
        QVERIFY(sampler.hasSample());
        QCOMPARE(sampler.status(), status512());
    }

    void nestedSampleReplacesTheFigures() {
        // A listener that takes a sample of its own (a run's closing sample) leaves its
        // figures standing; the announcement that was under way keeps its own.
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        MemoryStatus next = status512();
        next.dwMemoryLoad = 20;
        QList<std::int64_t> announcedLoads;
        // On its first call this listener swaps the fake's status and refreshes again. The size
        // check keeps the nested emission from recursing.
        connect(&sampler, &MemorySampler::sampled, this, [&](const MemoryStatus& status) {
            announcedLoads.append(status.dwMemoryLoad);
            if (announcedLoads.size() == 1) {
                memory.setStatus(next);
                sampler.RefreshMemStat();
            }
        });
        connect(&sampler, &MemorySampler::sampled, this,
                [&](const MemoryStatus& status) { announcedLoads.append(status.dwMemoryLoad); });
        sampler.RefreshMemStat();
        // Trace: the outer emission gives 57 to the first listener, whose nested refresh gives 20
        // to both listeners. Then the outer emission reaches the second listener with its own 57.
        QCOMPARE(announcedLoads, QList<std::int64_t>({57, 20, 20, 57}));
        // The stored status is the nested sample's, not that of the emission that finished last.
        QCOMPARE(sampler.status(), next);
    }

    void unchangedFiguresAreNotAnnounced() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        QSignalSpy sampled(&sampler, &MemorySampler::sampled);
        sampler.RefreshMemStat();
        // Identical figures are not announced.
        QCOMPARE(sampled.count(), 0);
        MemoryStatus next = status512();
        // A 4096-byte change in one field is enough to count as a new sample.
        next.dwAvailVirtual -= 4096;
        memory.setStatus(next);
        sampler.RefreshMemStat();
        QCOMPARE(sampled.count(), 1);
    }

    void reportWithoutFiguresKeepsTheLastSample() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        // A default status stands for a report without figures. It is neither announced nor
        // stored.
        memory.setStatus(MemoryStatus{});
        QSignalSpy sampled(&sampler, &MemorySampler::sampled);
        sampler.RefreshMemStat();
        QCOMPARE(sampled.count(), 0);
        QCOMPARE(sampler.status(), status512());
    }

    void reportWithoutFiguresIsNoFirstSample() {
        FakeMemoryServices memory;
        MemorySampler sampler(memory);
        QSignalSpy sampled(&sampler, &MemorySampler::sampled);
        // The fake has no status set here, so the refresh finds no figures and hasSample stays
        // false.
        sampler.RefreshMemStat();
        QCOMPARE(sampled.count(), 0);
        QVERIFY(!sampler.hasSample());
    }

    void granularityIsAnnouncedOnceWhenShown() {
        FakeMemoryServices memory;
        memory.setGranularity(65536);
        MemorySampler sampler(memory);
        QSignalSpy announced(&sampler, &MemorySampler::granularityAnnounced);
        // Reading stores the granularity without a signal. Only showGranularity announces it, and
        // a second call emits nothing more.
        sampler.readGranularity();
        QCOMPARE(announced.count(), 0);
        QCOMPARE(sampler.granularity(), 65536);
        sampler.showGranularity();
        sampler.showGranularity();
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).value<std::int64_t>(), 65536);
        QVERIFY(sampler.granularityShown());
        // Showing the granularity does not count as a sample.
        QVERIFY(!sampler.hasSample());
    }

    void refreshInterval_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("interval");
        QTest::newRow("500") << "500" << 500;
        // Zero, negative and non-numeric text all fall back to a 1000 ms interval.
        QTest::newRow("zero") << "0" << 1000;
        QTest::newRow("negative") << "-5" << 1000;
        QTest::newRow("letters") << "abc" << 1000;
    }
    void refreshInterval() {
        QFETCH(QString, text);
        QFETCH(int, interval);
        FakeMemoryServices memory;
        MemorySampler sampler(memory);
        // Started first, so the test can see that changing the text keeps the timer running.
        sampler.startTimer1();
        QSignalSpy changed(&sampler, &MemorySampler::txtRefreshChanged);
        sampler.setTxtRefresh(text);
        QVERIFY(sampler.Timer1().isActive());
        QCOMPARE(sampler.Timer1().interval(), interval);
        // The field keeps any text, a number or not, and announces it once.
        QCOMPARE(sampler.txtRefresh(), text);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), text);
        // Setting the same text again emits no change.
        sampler.setTxtRefresh(text);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSampler)
#include "test_sampler.moc"
