/*
 * Tests reclaimableBytes over a version 2 memory.stat. The rows expect the file cache without
 * shared memory, plus anon and shared memory up to the free swap, less the unevictable pages. The
 * result is clamped at zero and at the usage when one is given. A missing or garbled anon or file
 * line, or a version 1 stat, gives no result.
 */
#include "ReclaimableMemory.h"

#include <QtTest>

// Lets the data columns hold optional byte counts, where an empty one means no usage or no result.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

constexpr qint64 MiB = 1024 * 1024;

/// A memory.stat of a version 2 group with the figures that matter, in MiB, among others.
QByteArray stat(qint64 anon, qint64 file, qint64 shmem, qint64 unevictable) {
    // The figures are written in bytes. The kernel, file_mapped and zeroed LRU lines are ones the
    // parser must pass over.
    return "anon " + QByteArray::number(anon * MiB) + "\nfile " + QByteArray::number(file * MiB) +
           "\nkernel 4096\nshmem " + QByteArray::number(shmem * MiB) +
           "\nfile_mapped 4096\ninactive_anon 0\nactive_anon 0\ninactive_file 0\n"
           "active_file 0\nunevictable " +
           QByteArray::number(unevictable * MiB) + "\n";
}

} // namespace

class TestReclaimableMemory : public QObject {
    Q_OBJECT

private slots:
    void reclaimable_data();
    void reclaimable();
};

void TestReclaimableMemory::reclaimable_data() {
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<qint64>("swapFree");
    QTest::addColumn<std::optional<std::int64_t>>("usage");
    QTest::addColumn<std::optional<std::int64_t>>("expected");
    using Bytes = std::optional<std::int64_t>;

    // 1 GiB anon, 1.5 GiB file of which 256 MiB shared memory, 64 MiB locked.
    const QByteArray desktop = stat(1024, 1536, 256, 64);
    // The file cache is 1536 - 256 = 1280 MiB. Anon plus shmem is 1280 MiB, all of which fits in
    // 3072 MiB of swap. Less 64 locked, that gives 2496 MiB, which is under the usage.
    QTest::newRow("swap takes all anon and shared memory")
        << desktop << 3072 * MiB << Bytes(3072 * MiB) << Bytes((1280 + 1280 - 64) * MiB);
    // Only 512 of the 1280 swappable MiB can go.
    QTest::newRow("swap takes some")
        << desktop << 512 * MiB << Bytes() << Bytes((1280 + 512 - 64) * MiB);
    QTest::newRow("no swap: the file cache only")
        << desktop << 0LL << Bytes() << Bytes((1280 - 64) * MiB);
    // The estimate of 2496 MiB is cut to the usage of 1000.
    QTest::newRow("never more than the usage")
        << desktop << 3072 * MiB << Bytes(1000 * MiB) << Bytes(1000 * MiB);
    // 10 MiB of file less 500 locked would be negative, so it is clamped to 0.
    QTest::newRow("locked pages above the rest")
        << stat(100, 10, 0, 500) << 0LL << Bytes() << Bytes(0);
    QTest::newRow("a hog of anonymous memory only, with swap")
        << stat(150, 0, 0, 0) << 256 * MiB << Bytes(151 * MiB) << Bytes(150 * MiB);
    QTest::newRow("a hog of anonymous memory only, no swap")
        << stat(150, 0, 0, 0) << 0LL << Bytes(151 * MiB) << Bytes(0);
    // Missing shmem and unevictable lines count as zero.
    QTest::newRow("no shmem or unevictable lines (older kernels)")
        << QByteArray("anon 1048576\nfile 2097152\n") << 0LL << Bytes() << Bytes(2 * MiB);
    QTest::newRow("negative free swap counts as none")
        << stat(10, 20, 0, 0) << -5LL << Bytes() << Bytes(20 * MiB);

    // The anon line is needed even when no swap could take anon memory.
    QTest::newRow("no anon line") << QByteArray("file 2097152\n") << 0LL << Bytes() << Bytes();
    QTest::newRow("garbled file line")
        << QByteArray("anon 1048576\nfile lots\n") << 0LL << Bytes() << Bytes();
    QTest::newRow("empty") << QByteArray() << 0LL << Bytes() << Bytes();
    // Version 1's memory.stat names its figures differently ("rss", "cache").
    QTest::newRow("version 1 stat")
        << QByteArray("cache 2097152\nrss 1048576\n") << 0LL << Bytes() << Bytes();
}

void TestReclaimableMemory::reclaimable() {
    QFETCH(QByteArray, stat);
    QFETCH(qint64, swapFree);
    QFETCH(std::optional<std::int64_t>, usage);
    QFETCH(std::optional<std::int64_t>, expected);

    // Compares the whole optional, so no result and a zero result stay distinct.
    QCOMPARE(
        tavlin::reclaimableBytes(std::string_view(stat.constData(), stat.size()), swapFree, usage),
        expected);
}

QTEST_GUILESS_MAIN(TestReclaimableMemory)
#include "tst_ReclaimableMemory.moc"
