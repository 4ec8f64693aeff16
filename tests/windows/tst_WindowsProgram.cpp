// The whole program on Windows, with the system's own platform (no fake) and its window on
// screen: its figures and largest programs are the system's, refused runs and a second instance
// say so in the user's language, and a save writes TAVLIN.INI and the user's Run key. Runs on
// Windows, or under Wine on an X server.
#include "ActivityLog.h"
#include "MainWindow.h"
#include "OptimizeEngine.h"
#include "OptimizeRequests.h"
#include "Platform.h"
#include "RecordingPorts.h"
#include "RunPanel.h"
#include "TavlinApp.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

/// The program started in a folder of its own with the English language.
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
    /// Starts the program (again): the start-up reads TAVLIN.INI.
    void load() {
        app.reset();
        app = std::make_unique<TavlinApp>(createSystemPlatform(), messages, process);
        app->start();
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
    /// A run of `megabytes` from the Go button, once the window shows the first figures.
    void go(const QString& megabytes) {
        QTRY_VERIFY(shownFigure(row(2)) > 0);
        auto* field = control<QLineEdit>("txtMB");
        field->selectAll();
        QTest::keyClicks(field, megabytes);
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

    // The largest programs under the figures are the system's: this program is one of the
    // user's, so it is listed, or five programs that hold more are.
    void largestProgramsAreTheSystems() {
        Program program;
        QVERIFY(program.app->holders().available());
        QTRY_VERIFY(program.control<QLabel>("lblHolderName(0)")->isVisible());
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QStringList names;
        for (int i = 0; i < 5; ++i) {
            auto* name =
                program.control<QLabel>(QStringLiteral("lblHolderName(%1)").arg(i).toLatin1());
            if (name->isVisible())
                names << name->text();
        }
        QVERIFY2(names.contains(self, Qt::CaseInsensitive) || names.size() == 5,
                 qPrintable(names.join(QLatin1String(", "))));
        QVERIFY(!names.contains(QString()));
        QVERIFY(shownFigure(program.control<QLabel>("lblHolderSize(0)")->text()) > 0);
    }

    // A run must be larger than the memory that is free, which 64 MB is not on any machine that
    // runs these tests: refused beside the button and in the log. (A run that completes needs
    // more than the machine's free memory, which the memory services' own test covers.)
    void aRunNoLargerThanWhatIsFreeIsRefused() {
        Program program;
        const QString refusal = QStringLiteral("Size must be larger than the available memory.");
        program.go(QStringLiteral("64"));
        QTRY_COMPARE(program.control<QLabel>("lblCantFree")->text(), refusal);
        auto* log = program.control<QListView>("lst_Log")->model();
        QVERIFY(log->index(log->rowCount() - 1, 0).data().toString().contains(refusal));
        QVERIFY(program.messages.boxes.empty());
    }

    // Twice what the system can commit (memory and page file): the run says so beside the
    // button and in the log. (Not far beyond: Wine keeps a byte per page of a reservation.)
    void aRunBeyondTheCommitLimitIsRefused() {
        Program program;
        const QString refusal = QStringLiteral("The memory block could not be reserved.");
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        QVERIFY(GlobalMemoryStatusEx(&status));
        program.go(QString::number(2 * status.ullTotalPageFile / MiB));
        QTRY_COMPARE(program.control<QLabel>("lblCantFree")->text(), refusal);
        auto* log = program.control<QListView>("lst_Log")->model();
        QVERIFY(log->index(log->rowCount() - 1, 0).data().toString().contains(refusal));
        QVERIFY(program.messages.boxes.empty());
    }

    // A save writes the options and, with "start automatically" ticked, the Run key, which
    // starts the program itself (its data folder it finds on its own); unticked, the key goes.
    void optionsAndRunKeyAreSavedAndReadBack() {
        Program program(QByteArrayLiteral("00010300700256\r\n"));
        auto* check2 = program.control<QCheckBox>("Check2");
        QVERIFY(!check2->isChecked());
        check2->click();
        program.app->saveOptions();
        QVERIFY2(program.options().startsWith("01010300700256"), program.options().constData());
        const QString self = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        QCOMPARE(runKeyValue(), QLatin1Char('"') + self + QLatin1Char('"'));

        program.load();
        QVERIFY(program.control<QCheckBox>("Check2")->isChecked());
        program.control<QCheckBox>("Check2")->click();
        program.app->saveOptions();
        QVERIFY(program.options().startsWith("00010300700256"));
        QCOMPARE(runKeyValue(), QString());
    }

    // The next two need a machine whose memory a run can exceed in a test's time: under Wine,
    // small-memory.sh gives it a /proc/meminfo of 768 MB available and 4 GB of swap.
    void aTrayRunBeyondTheAvailableMemoryCompletes() {
        if (qEnvironmentVariableIsEmpty("TAVLIN_SMALL_MEMORY"))
            QSKIP("needs a machine with little memory available (tests/windows/small-memory.sh)");
        // Automatic runs off: the machine is at its emergency level.
        Program program(QByteArrayLiteral("00000300700256\r\n"));
        QTRY_VERIFY(shownFigure(program.row(2)) > 0);
        program.app->mainWindow().hide();
        int progressShown = 0;
        QObject::connect(&program.app->runPanel(), &RunPanel::progressValueChanged,
                         &program.app->runPanel(), [&](int value) {
                             if (value > 0)
                                 ++progressShown;
                         });
        // 64 MB more than is available, from the tray menu: the window shows the run, then goes
        // back to the tray.
        program.app->requests().trayQuickSize(3);
        QTRY_VERIFY_WITH_TIMEOUT(!program.app->engine().running(), 120000);
        QCOMPARE(program.app->engine().lastEnd(), OptimizeEngine::End::Completed);
        QVERIFY(progressShown > 0);
        const QStringList entries = program.app->log().entries();
        QVERIFY2(entries.filter(QStringLiteral("Optimisation finished:")).size() == 1,
                 qPrintable(entries.join(QLatin1Char('\n'))));
        // The closing entries, then what the run freed.
        QVERIFY(entries.at(entries.size() - 2).startsWith(QStringLiteral("Memory load after:")));
        QVERIFY(entries.last().startsWith(QStringLiteral("Freed ")));
        QVERIFY(program.control<QLabel>("lblCantFree")->isHidden());
        QTRY_VERIFY(!program.app->mainWindow().isVisible());
    }

    void aRunBeyondWhatThePageFileAllowsIsRefused() {
        if (qEnvironmentVariableIsEmpty("TAVLIN_SMALL_MEMORY"))
            QSKIP("needs a machine with little memory available (tests/windows/small-memory.sh)");
        Program program(QByteArrayLiteral("00000300700256\r\n"));
        // More than available memory and free page file together, yet within the address space.
        program.go(QStringLiteral("6000"));
        QTRY_COMPARE(program.control<QLabel>("lblCantFree")->text(),
                     QStringLiteral("The memory block could not be reserved."));
        QCOMPARE(program.app->engine().lastEnd(), OptimizeEngine::End::Refused);
    }

    void aSecondInstanceIsRefused() {
        Program first;
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp second(createSystemPlatform(), messages, process);
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, second.start());
        QCOMPARE(messages.boxes.size(), size_t(1));
        QCOMPARE(messages.boxes[0].text, QStringLiteral("(104) Tavlin is already running."));
    }
};

QTEST_MAIN(TestWindowsProgram)
#include "tst_WindowsProgram.moc"
