// The whole program on Windows, with the system's own platform (no fake): its figures are the
// system's, a run commits, writes and releases real memory, a refused run and a second instance
// say so in the user's language, and a save writes TAVLIN.INI and the user's Run key. Runs on
// Windows, or under Wine on an X server.
#include "MainWindow.h"
#include "Platform.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <windows.h>

using namespace tavlin;
using namespace tavlin::test;

namespace {

constexpr qint64 MiB = 1024 * 1024;

/// The Run key of the user, as `reg query` reads it: the Tavlin value's data, or empty when
/// there is none.
QString runKeyValue() {
    QProcess reg;
    reg.start(QStringLiteral("reg"),
              {QStringLiteral("query"),
               QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
               QStringLiteral("/v"), QStringLiteral("Tavlin")});
    if (!reg.waitForFinished(30000) || reg.exitCode() != 0)
        return {};
    for (const QString& line : QString::fromLocal8Bit(reg.readAllStandardOutput()).split('\n')) {
        const qsizetype at = line.indexOf(QLatin1String("REG_SZ"));
        if (at >= 0)
            return line.mid(at + 6).trimmed();
    }
    return {};
}

/// The digits of a figure as the window shows it ("8,123,456 Bytes" gives 8123456).
qint64 shownFigure(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits.isEmpty() ? -1 : digits.toLongLong();
}

/// The program in a folder of its own with the English language, its main window loaded.
struct Program {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    RecordingMessages messages;
    RecordingProcess process;
    std::unique_ptr<TavlinApp> app;

    explicit Program(const QByteArray& options = {}) {
        QFile::copy(QStringLiteral(TAVLIN_LANG_DIR "/English/English.drv"),
                    dir.filePath(QStringLiteral("LANGUAGE.DRV")));
        if (!options.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("TAVLIN.INI")));
            file.open(QIODevice::WriteOnly);
            file.write(options);
        }
        QDir::setCurrent(dir.path());
        load();
    }
    ~Program() {
        app.reset();
        QDir::setCurrent(previous);
    }
    void load() {
        app = std::make_unique<TavlinApp>(createSystemPlatform(), messages, process);
        app->startup().ensureMainLoaded();
    }
    template <typename T> T* control(const char* name) {
        return app->mainWindow().findChild<T*>(QLatin1String(name));
    }
    QString row(int index) {
        return control<QLabel>(QStringLiteral("lblMemStat(%1)").arg(index).toLatin1())->text();
    }
    int logEntries() { return control<QListView>("lst_Log")->model()->rowCount(); }
    QByteArray options() {
        QFile file(dir.filePath(QStringLiteral("TAVLIN.INI")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void go(const QString& megabytes) {
        control<QLineEdit>("txtMB")->setText(megabytes);
        QTest::mouseClick(control<QPushButton>("cbFree"), Qt::LeftButton);
    }
};

} // namespace

class TestWindowsProgram : public QObject {
    Q_OBJECT
private slots:
    void figuresAreTheSystems() {
        Program program;
        QTRY_VERIFY(shownFigure(program.row(1)) > 0);
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        QVERIFY(GlobalMemoryStatusEx(&status));
        QCOMPARE(shownFigure(program.row(1)), qint64(status.ullTotalPhys));
        QCOMPARE(shownFigure(program.row(3)), qint64(status.ullTotalPageFile));
        QVERIFY(program.row(1).endsWith(QLatin1String(" Bytes")));
        // The available figure and the load move with the machine: one sample later they are
        // within what other programs do in a second.
        QVERIFY(qAbs(shownFigure(program.row(2)) - qint64(status.ullAvailPhys)) < 256 * MiB);
        QVERIFY(qAbs(shownFigure(program.row(0)) - qint64(status.dwMemoryLoad)) <= 5);
    }

    void aSmallRunCompletesAndIsLogged() {
        Program program;
        const int before = program.logEntries();
        program.go(QStringLiteral("64"));
        QTRY_VERIFY(!program.app->engine().running());
        QVERIFY2(program.messages.boxes.empty(),
                 qPrintable(program.messages.boxes.empty() ? QString()
                                                           : program.messages.boxes[0].text));
        QVERIFY(program.logEntries() > before);
    }

    void aRunBeyondTheCommitLimitIsRefused() {
        Program program;
        const int before = program.logEntries();
        program.go(QStringLiteral("999999"));
        QTRY_COMPARE(program.messages.boxes.size(), size_t(1));
        QCOMPARE(program.messages.boxes[0].text,
                 QStringLiteral("The memory block could not be reserved."));
        QVERIFY(program.logEntries() >= before);
    }

    // A save writes the options and, with "start automatically" ticked, the Run key, which
    // starts the program itself (its data folder it finds on its own); unticked, the key goes.
    void optionsAndRunKeyAreSavedAndReadBack() {
        Program program(QByteArrayLiteral("00010300700256\r\n"));
        auto* check2 = program.control<QCheckBox>("Check2");
        QVERIFY(!check2->isChecked());
        check2->setChecked(true);
        program.app->saveOptions();
        QVERIFY(program.options().startsWith("01010300700256"));
        const QString self = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        QCOMPARE(runKeyValue(), QLatin1Char('"') + self + QLatin1Char('"'));

        program.load();
        QVERIFY(program.control<QCheckBox>("Check2")->isChecked());
        program.control<QCheckBox>("Check2")->setChecked(false);
        program.app->saveOptions();
        QVERIFY(program.options().startsWith("00010300700256"));
        QCOMPARE(runKeyValue(), QString());
    }

    void aSecondInstanceIsRefused() {
        Program first;
        first.app->start();
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp second(createSystemPlatform(), messages, process);
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, second.start());
        QCOMPARE(messages.boxes.size(), size_t(1));
        QCOMPARE(messages.boxes[0].text, QStringLiteral("Tavlin is already running."));
    }
};

QTEST_MAIN(TestWindowsProgram)
#include "tst_WindowsProgram.moc"
