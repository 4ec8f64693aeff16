#include "ReclaimChunks.h"

#include <QtTest>

#include <cerrno>

namespace {

constexpr qint64 MiB = 1024 * 1024;

} // namespace

class TestReclaimChunks : public QObject {
    Q_OBJECT

private slots:
    void chunkBytes_data();
    void chunkBytes();
    void chunks_data();
    void chunks();
};

void TestReclaimChunks::chunkBytes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("chunk");

    // 53687091.2 bytes, up to whole pages.
    QTest::newRow("a twentieth of 1 GiB") << 1024 * MiB << 4096LL << 53690368LL;
    QTest::newRow("16 MiB at least") << 100 * MiB << 4096LL << 16 * MiB;
    QTest::newRow("all of a small request") << 3 * MiB << 4096LL << 3 * MiB;
    QTest::newRow("less than a page rounds up") << 5000LL << 4096LL << 8192LL;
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

void TestReclaimChunks::chunks_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("chunk");
    QTest::addColumn<QList<int>>("answers"); // the kernel's answer to each write, in order
    QTest::addColumn<QList<qint64>>("written");
    QTest::addColumn<QList<qint64>>("progress");
    QTest::addColumn<qint64>("completed");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("error");

    QTest::newRow("whole chunks") << 48 * MiB << 16 * MiB << QList<int>{0, 0, 0}
                                  << QList<qint64>{16 * MiB, 16 * MiB, 16 * MiB}
                                  << QList<qint64>{16 * MiB, 32 * MiB, 48 * MiB} << 48 * MiB
                                  << false << 0;
    QTest::newRow("the last chunk what is left")
        << 40 * MiB << 16 * MiB << QList<int>{0, 0, 0} << QList<qint64>{16 * MiB, 16 * MiB, 8 * MiB}
        << QList<qint64>{16 * MiB, 32 * MiB, 40 * MiB} << 40 * MiB << false << 0;
    QTest::newRow("EAGAIN: the kernel found no more")
        << 64 * MiB << 16 * MiB << QList<int>{0, EAGAIN} << QList<qint64>{16 * MiB, 16 * MiB}
        << QList<qint64>{16 * MiB} << 16 * MiB << true << 0;
    QTest::newRow("EAGAIN at once")
        << 64 * MiB << 16 * MiB << QList<int>{EAGAIN} << QList<qint64>{16 * MiB} << QList<qint64>{}
        << 0LL << true << 0;
    QTest::newRow("interrupted") << 64 * MiB << 16 * MiB << QList<int>{0, 0, EINTR}
                                 << QList<qint64>{16 * MiB, 16 * MiB, 16 * MiB}
                                 << QList<qint64>{16 * MiB, 32 * MiB} << 32 * MiB << false << EINTR;
    QTest::newRow("refused") << 64 * MiB << 16 * MiB << QList<int>{EACCES}
                             << QList<qint64>{16 * MiB} << QList<qint64>{} << 0LL << false
                             << EACCES;
    QTest::newRow("nothing asked") << 0LL << 16 * MiB << QList<int>{} << QList<qint64>{}
                                   << QList<qint64>{} << 0LL << false << 0;
}

void TestReclaimChunks::chunks() {
    QFETCH(qint64, bytes);
    QFETCH(qint64, chunk);
    QFETCH(QList<int>, answers);
    QFETCH(QList<qint64>, written);
    QFETCH(QList<qint64>, progress);
    QFETCH(qint64, completed);
    QFETCH(bool, partial);
    QFETCH(int, error);

    QList<qint64> writes;
    QList<qint64> reports;
    const auto result = tavlin::runReclaimChunks(
        bytes, chunk,
        [&](std::int64_t now) {
            writes.append(now);
            return answers.value(writes.size() - 1, ENOSYS); // more writes than expected fail
        },
        [&](std::int64_t done) { reports.append(done); });

    QCOMPARE(writes, written);
    QCOMPARE(reports, progress);
    QCOMPARE(result.requested, bytes);
    QCOMPARE(result.completedBytes, completed);
    QCOMPARE(result.partial, partial);
    QCOMPARE(result.error, error);
    QVERIFY(!result.usageDrop);
    QCOMPARE(result.freed(), completed);
    // What the group's usage fell by counts where it is more: the kernel also frees some of a
    // chunk that it cannot complete.
    auto withDrop = result;
    withDrop.usageDrop = completed + 3 * MiB;
    QCOMPARE(withDrop.freed(), completed + 3 * MiB);
    withDrop.usageDrop = -MiB; // the group's programs took more than was freed
    QCOMPARE(withDrop.freed(), completed);
}

QTEST_GUILESS_MAIN(TestReclaimChunks)
#include "tst_ReclaimChunks.moc"
