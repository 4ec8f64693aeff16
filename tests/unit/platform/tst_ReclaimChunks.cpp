/*
 * Tests reclaimChunkBytes. The rows show a chunk of a twentieth of the request, at least 16 MiB
 * but no more than the request itself, rounded up to whole pages. Every result must also be a
 * multiple of the page size.
 */
#include "ReclaimChunks.h"

#include <QtTest>

namespace {

constexpr qint64 MiB = 1024 * 1024;

} // namespace

class TestReclaimChunks : public QObject {
    Q_OBJECT

private slots:
    void chunkBytes_data();
    void chunkBytes();
};

void TestReclaimChunks::chunkBytes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("chunk");

    // 53687091.2 bytes, up to whole pages.
    QTest::newRow("a twentieth of 1 GiB") << 1024 * MiB << 4096LL << 53690368LL;
    // A twentieth is 5 MiB, below the floor, so 16 MiB.
    QTest::newRow("16 MiB at least") << 100 * MiB << 4096LL << 16 * MiB;
    QTest::newRow("all of a small request") << 3 * MiB << 4096LL << 3 * MiB;
    // The cap to the request comes before rounding: 5000 bytes round up to two pages.
    QTest::newRow("less than a page rounds up") << 5000LL << 4096LL << 8192LL;
    // 2000 MiB / 20 is 100 MiB, already whole 64 KiB pages.
    QTest::newRow("64 KiB pages") << 2000 * MiB << 65536LL << 100 * MiB;
    QTest::newRow("nothing") << 0LL << 4096LL << 0LL;
}

void TestReclaimChunks::chunkBytes() {
    QFETCH(qint64, bytes);
    QFETCH(qint64, page);
    QFETCH(qint64, chunk);

    const qint64 got = tavlin::reclaimChunkBytes(bytes, page);
    QCOMPARE(got, chunk);
    QCOMPARE(got % page, 0);
}

QTEST_GUILESS_MAIN(TestReclaimChunks)
#include "tst_ReclaimChunks.moc"
