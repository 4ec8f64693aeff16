#include "FakePlatform.h"
#include "LocaleScope.h"
#include "MemorySampler.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {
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
    void rowsBeforeAnySample() {
        FakeMemoryServices memory;
        MemorySampler sampler(memory);
        for (int row = 0; row < MemorySampler::RowCount; ++row)
            QCOMPARE(sampler.row(row), QStringLiteral("Label1"));
    }

    void sampleWritesRowsInOrder() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        QSignalSpy changed(&sampler, &MemorySampler::rowChanged);
        sampler.RefreshMemStat();
        QCOMPARE(changed.count(), 7);
        for (int row = 0; row < 7; ++row)
            QCOMPARE(changed.at(row).at(0).toInt(), row);
        // Each row shows its own field of the report.
        const QStringList expected = {QStringLiteral("57"),
                                      QStringLiteral("536,870,912 Bytes"),
                                      QStringLiteral("230,686,720 Bytes"),
                                      QStringLiteral("1,610,612,736 Bytes"),
                                      QStringLiteral("1,073,741,824 Bytes"),
                                      QStringLiteral("140,737,488,289,792 Bytes"),
                                      QStringLiteral("140,737,000,000,000 Bytes")};
        for (int row = 0; row < 7; ++row)
            QCOMPARE(sampler.row(row), expected.at(row));
        QCOMPARE(sampler.status(), status512());
    }

    void rowSeesNewLoadWhileOthersHoldOldSample() {
        // A listener of row 0 sees the new load while row 1 still holds the last sample.
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        MemoryStatus next = status512();
        next.dwMemoryLoad = 80;
        next.dwTotalPhys = 1073741824;
        memory.setStatus(next);
        QString rowOneAtLoadChange;
        connect(&sampler, &MemorySampler::rowChanged, this, [&](int row) {
            if (row == 0)
                rowOneAtLoadChange = sampler.row(1);
        });
        sampler.RefreshMemStat();
        QCOMPARE(rowOneAtLoadChange, QStringLiteral("536,870,912 Bytes"));
        QCOMPARE(sampler.row(1), QStringLiteral("1,073,741,824 Bytes"));
    }

    void unchangedRowsAreNotAnnounced() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        QSignalSpy changed(&sampler, &MemorySampler::rowChanged);
        sampler.RefreshMemStat();
        QCOMPARE(changed.count(), 0);
    }

    void reportWithoutFiguresKeepsTheLastSample() {
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        memory.setStatus(MemoryStatus{});
        QSignalSpy changed(&sampler, &MemorySampler::rowChanged);
        sampler.RefreshMemStat();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(sampler.row(0), QStringLiteral("57"));
        QCOMPARE(sampler.status(), status512());
    }

    void zeroLoadIsEmptyAndDotSeparator() {
        const LocaleScope scope{QLocale(QLocale::German, QLocale::Germany)};
        FakeMemoryServices memory;
        MemoryStatus s = status512();
        s.dwMemoryLoad = 0;
        memory.setStatus(s);
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        QCOMPARE(sampler.row(0), QString());
        QCOMPARE(sampler.row(1), QStringLiteral("536.870.912 Bytes"));
    }

    void localeChangeBetweenSamplesRewritesTheFigures() {
        // The figures stay the same; their texts follow the locale of the moment.
        FakeMemoryServices memory;
        memory.setStatus(status512());
        MemorySampler sampler(memory);
        sampler.RefreshMemStat();
        const LocaleScope scope{QLocale(QLocale::German, QLocale::Germany)};
        QSignalSpy changed(&sampler, &MemorySampler::rowChanged);
        sampler.RefreshMemStat();
        QCOMPARE(changed.count(), 6);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(sampler.row(0), QStringLiteral("57"));
        QCOMPARE(sampler.row(1), QStringLiteral("536.870.912 Bytes"));
        QCOMPARE(sampler.row(6), QStringLiteral("140.737.000.000.000 Bytes"));
    }

    void granularityRow() {
        FakeMemoryServices memory;
        memory.setGranularity(65536);
        MemorySampler sampler(memory);
        QSignalSpy changed(&sampler, &MemorySampler::rowChanged);
        sampler.readGranularity();
        QCOMPARE(changed.count(), 0);
        sampler.showGranularity();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sampler.row(7), QStringLiteral("65,536 Bytes"));
        QCOMPARE(sampler.granularityCaption(), QStringLiteral("Allocation granularity"));
        QCOMPARE(sampler.row(0), QStringLiteral("Label1"));
    }

    void refreshInterval_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("interval");
        QTest::newRow("500") << "500" << 500;
        QTest::newRow("zero") << "0" << 1000;
        QTest::newRow("negative") << "-5" << 1000;
        QTest::newRow("letters") << "abc" << 1000;
    }
    void refreshInterval() {
        QFETCH(QString, text);
        QFETCH(int, interval);
        FakeMemoryServices memory;
        MemorySampler sampler(memory);
        sampler.startTimer1();
        QSignalSpy changed(&sampler, &MemorySampler::txtRefreshChanged);
        sampler.setTxtRefresh(text);
        QVERIFY(sampler.Timer1().isActive());
        QCOMPARE(sampler.Timer1().interval(), interval);
        // The field keeps any text, a number or not, and announces it once.
        QCOMPARE(sampler.txtRefresh(), text);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), text);
        sampler.setTxtRefresh(text);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSampler)
#include "test_sampler.moc"
