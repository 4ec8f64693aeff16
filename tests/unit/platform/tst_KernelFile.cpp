#include "KernelFile.h"

#include "TestSupport.h"

#include <QtTest>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using tavlin::KernelFile;

namespace {

QByteArray bytesOf(const std::optional<std::string_view>& text) {
    return text ? QByteArray(text->data(), qsizetype(text->size())) : QByteArray();
}

} // namespace

/// Files that are read again at every sample: kernel files are kept open and give fresh
/// content from offset 0, other files are opened anew.
class TestKernelFile : public QObject {
    Q_OBJECT

private slots:
    void keptKernelFileGivesFreshContent();
    void ordinaryFileOpenedAnewEachRead();
    void wholeFile_data();
    void wholeFile();
    void missingOrdinaryFileLookedForAtEachRead();
};

void TestKernelFile::keptKernelFileGivesFreshContent() {
    KernelFile statm("/proc/self/statm");
    const QByteArray before = bytesOf(statm.read());
    QVERIFY(!before.isEmpty());
    QVERIFY(statm.keptOpen());

    // 64 MiB more address space shows in the first field at the next read of the same file.
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t bytes = 64 * 1024 * 1024;
    void* block = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(block != MAP_FAILED);
    const QByteArray after = bytesOf(statm.read());
    ::munmap(block, bytes);

    QVERIFY(statm.keptOpen());
    // The test's own allocations may map a little more in between.
    const qint64 grown =
        after.split(' ').value(0).toLongLong() - before.split(' ').value(0).toLongLong();
    const auto pages = qint64(bytes / page);
    QVERIFY2(grown >= pages && grown < 2 * pages, qPrintable(QString::number(grown)));
}

void TestKernelFile::ordinaryFileOpenedAnewEachRead() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("memory.max");
    QVERIFY(tavlin::test::writeFile(path, "1024\n"));
    KernelFile file(QFile::encodeName(path).toStdString());
    QCOMPARE(bytesOf(file.read()), QByteArray("1024\n"));
    QVERIFY(!file.keptOpen());

    // Replaced by another file of that name, then removed: each read sees it.
    QVERIFY(tavlin::test::writeFile(path + ".new", "max\n"));
    QVERIFY(::rename(QFile::encodeName(path + ".new").constData(),
                     QFile::encodeName(path).constData()) == 0);
    QCOMPARE(bytesOf(file.read()), QByteArray("max\n"));
    QVERIFY(QFile::remove(path));
    QVERIFY(!file.read());
}

void TestKernelFile::wholeFile_data() {
    QTest::addColumn<QString>("target"); // empty: a file of `size` bytes
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty file") << QString() << 0LL << true;
    QTest::newRow("larger than the first buffer") << QString() << 10000LL << true;
    QTest::newRow("at the size limit") << QString() << qint64(KernelFile::kMaxBytes) << true;
    QTest::newRow("past the size limit") << QString() << qint64(KernelFile::kMaxBytes) + 1 << false;
    // A device that never ends stops at the limit.
    QTest::newRow("link to /dev/zero") << "/dev/zero" << 0LL << false;
    QTest::newRow("a folder") << "." << 0LL << false;
    // Neither waits for a writer nor reads as a file.
    QTest::newRow("a named pipe") << "fifo" << 0LL << false;
}

void TestKernelFile::wholeFile() {
    QFETCH(QString, target);
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("file");
    QByteArray content;
    for (qint64 i = 0; i < size; ++i)
        content.append(char('a' + i % 26));
    if (target.isEmpty())
        QVERIFY(tavlin::test::writeFile(path, content));
    else if (target == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(target == "." ? dir.path() : target, path));

    KernelFile file(QFile::encodeName(path).toStdString());
    const auto text = file.read();
    QCOMPARE(text.has_value(), read);
    if (read)
        QCOMPARE(bytesOf(text), content);
}

void TestKernelFile::missingOrdinaryFileLookedForAtEachRead() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("memory.swap.max");
    KernelFile file(QFile::encodeName(path).toStdString());
    QVERIFY(!file.read());
    QVERIFY(tavlin::test::writeFile(path, "max\n"));
    QCOMPARE(bytesOf(file.read()), QByteArray("max\n"));
}

QTEST_GUILESS_MAIN(TestKernelFile)
#include "tst_KernelFile.moc"
