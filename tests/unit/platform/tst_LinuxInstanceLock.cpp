#include "LinuxInstanceLock.h"

#include "TestSupport.h"

#include <QtTest>

using tavlin::LinuxInstanceLock;

class TestLinuxInstanceLock : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceRefusedWhileFirstRuns();
    void leftoverLockFile_data();
    void leftoverLockFile();
    void lockLivesInTheUsersRuntimeFolder();
};

void TestLinuxInstanceLock::secondInstanceRefusedWhileFirstRuns() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("tavlin.lock");

    auto first = std::make_unique<LinuxInstanceLock>(path);
    QVERIFY(first->tryAcquire());
    QVERIFY(first->tryAcquire()); // asking again keeps the lock

    LinuxInstanceLock second(path);
    QVERIFY(!second.tryAcquire());
    QVERIFY(!second.tryAcquire());
    // The refused instance left the first one's lock alone.
    qint64 owner = 0;
    QVERIFY(QLockFile(path).getLockInfo(&owner, nullptr, nullptr));
    QCOMPARE(owner, QCoreApplication::applicationPid());

    first.reset();
    QVERIFY(second.tryAcquire());
}

void TestLinuxInstanceLock::leftoverLockFile_data() {
    QTest::addColumn<QByteArray>("content"); // pid, program name, host name, one a line
    QTest::addColumn<bool>("takenOver");

    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray program =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();

    // No process can have this id: it is above the kernel's largest pid_max.
    QTest::newRow("writer has ended") << QByteArray("2147483646\ntavlin\n\n") << true;
    QTest::newRow("its process id now belongs to another program")
        << QByteArray(self + "\nsome-other-program\n\n") << true;
    QTest::newRow("empty (writer ended while writing)") << QByteArray() << true;
    QTest::newRow("damaged") << QByteArray("not a process id\n") << true;
    QTest::newRow("writer still runs") << QByteArray(self + '\n' + program + "\n\n") << false;
}

void TestLinuxInstanceLock::leftoverLockFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, takenOver);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("tavlin.lock");
    QVERIFY(tavlin::test::writeFile(path, content));
    // An hour old: the age of a lock file must not decide, only whether its writer runs.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
    file.close();

    LinuxInstanceLock lock(path);

    QCOMPARE(lock.tryAcquire(), takenOver);
    if (takenOver)
        QVERIFY(tavlin::test::readFile(path) != content);
    else
        QCOMPARE(tavlin::test::readFile(path), content);
}

void TestLinuxInstanceLock::lockLivesInTheUsersRuntimeFolder() {
    QTemporaryDir runtime; // created with mode 0700, as a runtime folder must be
    QVERIFY(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    const QFileInfo lockFile(LinuxInstanceLock::defaultLockPath());

    saved.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(lockFile.absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
    QVERIFY(lockFile.fileName().contains("tavlin"));
}

QTEST_GUILESS_MAIN(TestLinuxInstanceLock)
#include "tst_LinuxInstanceLock.moc"
