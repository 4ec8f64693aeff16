#include "Autostart.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The value of `key` in the entry's text, as written (escapes kept).
QString value(const QString& text, const QString& key) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

/// A program in an installation's layout under `root`, with or without its launcher.
QString installedProgram(const QString& root, bool launcher, bool executable = true) {
    const QString program = root + QStringLiteral("/libexec/tavlin/tavlin");
    writeFile(program, "program");
    if (launcher) {
        const QString path = QDir::cleanPath(root + QStringLiteral("/libexec/tavlin/") +
                                             QLatin1String(Autostart::LauncherFromProgram));
        writeFile(path, "#!/bin/sh\n");
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }
    return program;
}

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT
private slots:
    void checkedWritesTheEntryUncheckedRemovesIt() {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("config"));
        const QString program = dir.filePath(QStringLiteral("build/tavlin"));
        const QString run = dir.filePath(QStringLiteral("run"));
        const Autostart autostart(program, run, config);
        QCOMPARE(autostart.entryPath(), config + QStringLiteral("/autostart/tavlin.desktop"));

        QVERIFY(autostart.apply(true));
        const QString text = QString::fromUtf8(readFile(autostart.entryPath()));
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QCOMPARE(value(text, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(value(text, QStringLiteral("Name")), QStringLiteral("Tavlin"));
        // Outside an installation: the program itself, in the folder with its files.
        QCOMPARE(value(text, QStringLiteral("Exec")), program);
        QCOMPARE(value(text, QStringLiteral("Path")), run);

        // Saving again with the box checked rewrites the same entry.
        QVERIFY(autostart.apply(true));
        QCOMPARE(QString::fromUtf8(readFile(autostart.entryPath())), text);

        QVERIFY(autostart.apply(false));
        QVERIFY(!QFileInfo::exists(autostart.entryPath()));
        // Nothing to remove is no failure.
        QVERIFY(autostart.apply(false));
    }

    void installedProgramStartsThroughTheLauncher_data() {
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("throughLauncher");
        QTest::newRow("installed") << true << true << true;
        QTest::newRow("no launcher") << false << false << false;
        QTest::newRow("launcher not executable") << true << false << false;
    }

    void installedProgramStartsThroughTheLauncher() {
        QFETCH(bool, launcher);
        QFETCH(bool, executable);
        QFETCH(bool, throughLauncher);
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("prefix"));
        const QString program = installedProgram(prefix, launcher, executable);
        const QString data = dir.filePath(QStringLiteral("data"));
        const Autostart autostart(program, data, dir.filePath(QStringLiteral("config")));
        const QString text = autostart.entryText().value_or(QString());
        if (throughLauncher) {
            const QString expected =
                QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') +
                                QLatin1String(Autostart::LauncherFromProgram));
            QCOMPARE(autostart.launcherPath(), expected);
            QCOMPARE(value(text, QStringLiteral("Exec")), expected);
            // The launcher finds the user's data folder itself.
            QVERIFY(value(text, QStringLiteral("Path")).isEmpty());
        } else {
            QVERIFY(autostart.launcherPath().isEmpty());
            QCOMPARE(value(text, QStringLiteral("Exec")), program);
            QCOMPARE(value(text, QStringLiteral("Path")), data);
        }
    }

    void execArgumentQuoting_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "opt/tavlin"
                               << "<root>/opt/tavlin/tavlin";
        QTest::newRow("blank") << "my apps"
                               << "\"<root>/my apps/tavlin\"";
        QTest::newRow("dollar") << "a$b"
                                << "\"<root>/a\\\\$b/tavlin\"";
        QTest::newRow("percent") << "100%"
                                 << "<root>/100%%/tavlin";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"<root>/say \\\\\"hi\\\\\"/tavlin\"";
        QTest::newRow("backslash") << "a\\b"
                                   << "\"<root>/a\\\\\\\\b/tavlin\"";
        QTest::newRow("apostrophe") << "it's"
                                    << "\"<root>/it's/tavlin\"";
    }

    // Every entry is also checked by the desktop's own validator where it is installed.
    void execArgumentQuoting() {
        QFETCH(QString, folder);
        QFETCH(QString, exec);
        QTemporaryDir dir;
        const QString program = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/tavlin");
        const Autostart autostart(program, dir.path(), dir.filePath(QStringLiteral("config")));
        QVERIFY(autostart.apply(true));
        const QString text = QString::fromUtf8(readFile(autostart.entryPath()));
        QCOMPARE(value(text, QStringLiteral("Exec")),
                 QString(exec).replace(QStringLiteral("<root>"), dir.path()));

        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        // The validator's start can take long on a busy machine: it is waited for without a
        // limit of its own (the test's timeout ends a validator that hangs), and its output
        // is read once, after it has ended.
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validator, {autostart.entryPath()});
        QVERIFY2(check.waitForFinished(-1), qPrintable(check.errorString()));
        const QByteArray said = check.readAll();
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
                 said.constData());
        QCOMPARE(said, QByteArray());
    }

    void unwritableEntryIsAFailure() {
        QTemporaryDir dir;
        // The configuration folder is a file: no autostart folder can be made in it.
        const QString config = dir.filePath(QStringLiteral("config"));
        QVERIFY(writeFile(config, "not a folder"));
        const Autostart blocked(dir.filePath(QStringLiteral("tavlin")), dir.path(), config);
        QVERIFY(!blocked.apply(true));
    }

    // A desktop entry value cannot hold a line break: written as it is, the rest of the path
    // would become a line of its own, read as a key of the entry ("Hidden=true" turns the
    // entry off). Such a program or working folder gives no entry.
    void lineBreakInAPathWritesNoEntry_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("workingDir");
        QTest::newRow("program folder, line feed") << "a\nHidden=true/tavlin"
                                                   << "run";
        QTest::newRow("working folder, line feed") << "tavlin"
                                                   << "run\nHidden=true";
        QTest::newRow("working folder, carriage return") << "tavlin"
                                                         << "run\rHidden=true";
        QTest::newRow("working folder, CR LF") << "tavlin"
                                               << "run\r\nHidden=true";
    }

    void lineBreakInAPathWritesNoEntry() {
        QFETCH(QString, program);
        QFETCH(QString, workingDir);
        QTemporaryDir dir;
        const Autostart broken(dir.filePath(program), dir.filePath(workingDir),
                               dir.filePath(QStringLiteral("config")));
        QVERIFY(!broken.entryText());
        QVERIFY(!broken.apply(true));
        QVERIFY(!QFileInfo::exists(broken.entryPath()));
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
