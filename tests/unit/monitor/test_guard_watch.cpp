// The warning before an out-of-memory guard acts: one notice and one log line when the machine
// comes within a guard's margin, and the next only after a minute out of every margin.

#include "ActivityLog.h"
#include "AppState.h"
#include "FakePlatform.h"
#include "GuardWatch.h"
#include "LanguageTable.h"
#include "LocaleScope.h"
#include "RecordingPorts.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(OomGuardSet)
Q_DECLARE_METATYPE(MemoryStatus)

namespace {

// One mebibyte in bytes, used to turn the MiB figures into the byte counts MemoryStatus holds.
constexpr std::int64_t MiB = 1 << 20;

/// A Linux report: memory and swap totals and what is left of them, in MiB; a pressure below
/// 0 is none.
MemoryStatus linuxAt(std::int64_t memory, std::int64_t available, std::int64_t swap,
                     std::int64_t swapFree, double pressure = -1) {
    // Unlike the copy in the guard distance tests, this one leaves dwMemoryLoad unset.
    MemoryStatus s;
    s.dwTotalPhys = memory * MiB;
    s.dwAvailPhys = available * MiB;
    s.dwTotalPageFile = (memory + swap) * MiB;
    s.dwAvailPageFile = (available + swapFree) * MiB;
    if (pressure >= 0)
        s.memoryPressure = pressure;
    return s;
}

// A set with only the kernel guard, the one the timing tests warn about.
OomGuardSet kernelOnly() {
    OomGuardSet set;
    set.kernel = true;
    return set;
}

/// A guard watch over fake guards, a language of "L<n>" lines and a clock the test sets.
struct Harness {
    FakeOomGuards guards;
    AppState state;
    ActivityLog log;
    LanguageTable language;
    RecordingNotifications notifications;
    QTemporaryDir languageDir;
    // The fake clock in milliseconds, read by the watch through setClock.
    std::int64_t now = 0;
    // Empty means no largest memory holder is known, so the notice has no holder line.
    std::optional<MemoryHolder> largest;
    // Declared last because members are built in declaration order, so every member the watch
    // takes by reference already exists when it is built.
    GuardWatch watch{&guards, state, log, language, notifications};

    Harness() {
        writeFile(languageDir.filePath(QStringLiteral("LANGUAGE.DRV")),
                  readFile(sourceDir() +
                           QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV")));
        language.Set_Language(languageDir.path());
        // The tests read lines up to L225, so a shorter table means the fixture was not found.
        if (language.lines().size() < 226)
            qFatal("numbered language fixture not found; run the test through CTest");
        // The lambdas capture this, so the watch sees later changes to now and largest.
        watch.setClock([this] { return now; });
        watch.setLargestHolder([this] { return largest; });
    }
    // Seconds become the clock's milliseconds: 70 becomes 70,000.
    void sampleAt(int seconds, const MemoryStatus& status) {
        now = std::int64_t(seconds) * 1000;
        watch.sample(status);
    }
};

} // namespace

class TestGuardWatch : public QObject {
    Q_OBJECT
private slots:
    void noticeNamesTheGuard_data() {
        QTest::addColumn<OomGuardSet>("guards");
        QTest::addColumn<MemoryStatus>("status");
        QTest::addColumn<bool>("largest");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("text"); // without the largest holder's line

        OomGuardSet earlyoom = kernelOnly();
        earlyoom.earlyoom = EarlyoomLimits{};
        OomGuardSet oomd = kernelOnly();
        oomd.oomd = OomdLimits{90, 60, 30};
        OomGuardSet windows;
        windows.commitLimit = true;
        MemoryStatus commit;
        // Commit left is 1,000 of 12,000 MiB, 8.33 %, which the notice prints as 8.3.
        commit.dwTotalPhys = 8000 * MiB;
        commit.dwAvailPhys = 500 * MiB;
        commit.dwTotalPageFile = 12000 * MiB;
        commit.dwAvailPageFile = 1000 * MiB;

        // earlyoom's figure is the one farther from its minimum: memory here.
        QTest::newRow("earlyoom") << earlyoom << linuxAt(1000, 180, 1000, 150) << true << false
                                  << "L220 10 18";
        // Memory 18 % and swap 15 %: the 18 is printed with the 10 % limit, and the text is the
        // same with or without a holder.
        QTest::newRow("earlyoom, no largest holder")
            << earlyoom << linuxAt(1000, 180, 1000, 150) << false << false << "L220 10 18";
        // 825 of 1,000 MiB of swap is used, 82.5 %, shown with its 90 % limit.
        QTest::newRow("systemd-oomd's swap limit")
            << oomd << linuxAt(1000, 500, 1000, 175, 0.0) << true << false << "L221 90 82.5";
        // The German locale prints the decimal comma.
        QTest::newRow("systemd-oomd's swap limit, German")
            << oomd << linuxAt(1000, 500, 1000, 175, 0.0) << true << true << "L221 90 82,5";
        // The pressure text carries 60, 30 and the pressure 41.2.
        QTest::newRow("systemd-oomd's pressure limit")
            << oomd << linuxAt(1000, 500, 0, 0, 41.2) << true << false << "L222 60 30 41.2";
        // (100 + 50) of 2,000 MiB of commit left is 7.5 %.
        QTest::newRow("the kernel")
            << kernelOnly() << linuxAt(1000, 100, 1000, 50) << true << false << "L223 7.5";
        // The commit figure is printed to one decimal: 8.33 becomes 8.3.
        QTest::newRow("the commit limit") << windows << commit << true << false << "L224 8.3";
    }

    void noticeNamesTheGuard() {
        QFETCH(OomGuardSet, guards);
        QFETCH(MemoryStatus, status);
        QFETCH(bool, largest);
        QFETCH(bool, german);
        QFETCH(QString, text);
        // Numbers follow the locale chosen here: comma decimals and a dot for thousands in German,
        // the reverse in US English.
        const LocaleScope locale{german ? QLocale(QLocale::German, QLocale::Germany)
                                        : QLocale(QLocale::English, QLocale::UnitedStates)};
        Harness h;
        h.guards.setGuards(guards);
        if (largest)
            h.largest = MemoryHolder{"firefox", 3210 * MiB};
        const QString named =
            largest ? (german ? QStringLiteral("L212 firefox 3.210") : "L212 firefox 3,210")
                    : QString();

        // A single sample at time 0 inside a margin must warn at once.
        h.sampleAt(0, status);

        QCOMPARE(h.notifications.notices.size(), std::size_t(1));
        const auto& notice = h.notifications.notices.front();
        QCOMPARE(notice.title, QStringLiteral("L225"));
        // The notice text is the guard's line, followed by a newline and the holder's line when a
        // holder is known.
        QCOMPARE(notice.text, largest ? text + QLatin1Char('\n') + named : text);
        QVERIFY(notice.warning);
        QCOMPARE(h.log.entries(), QStringList{text});
        // The log keeps the guard's line as the entry and the holder's line as its detail, which
        // is empty when there is no holder.
        QCOMPARE(h.log.detail(0), named);
    }

    void warnsOnceUntilAMinuteOutOfTheMargins_data() {
        QTest::addColumn<QStringList>("samples"); // "<second> in|out": within a margin or not
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("warnings");

        // Staying within the margin never warns twice.
        QTest::newRow("staying in the margin")
            << QStringList{"0 in", "1 in", "30 in", "300 in"} << false << 1;
        // No stretch out of the margin lasts a minute (5 to 10, 20 to 50, 55 to 64), so only the
        // first warning comes.
        QTest::newRow("hovering at the margin")
            << QStringList{"0 in", "5 out", "10 in", "20 out", "50 in", "55 out", "64 in"} << false
            << 1;
        // Out from 10 to 71 is 61 seconds, so coming back in warns again.
        QTest::newRow("a minute out of the margins")
            << QStringList{"0 in", "10 out", "40 out", "70 out", "71 in"} << false << 2;
        // Samples come only when the figures change: no sample is the same figures.
        QTest::newRow("a minute out without a sample in between")
            << QStringList{"0 in", "10 out", "70 in"} << false << 2;
        // Out from 10 to 69 is 59 seconds, not enough for a second warning.
        QTest::newRow("a second short of a minute")
            << QStringList{"0 in", "10 out", "69 in"} << false << 1;
        // Returning at 50 restarts the count; 60 to 119 is 59 seconds; 120 to 180 is exactly 60
        // seconds, which is enough.
        QTest::newRow("back in the margin starts the minute again")
            << QStringList{"0 in", "10 out", "50 in", "60 out", "119 in", "120 out", "180 in"}
            << false << 2;
        // Never within a margin means no warning at all.
        QTest::newRow("never in the margin") << QStringList{"0 out", "100 out"} << false << 0;
        // Same samples as the 70-second row: the log still gets two lines, while the notices are
        // silenced.
        QTest::newRow("quiet") << QStringList{"0 in", "10 out", "70 in"} << true << 2;
    }

    void warnsOnceUntilAMinuteOutOfTheMargins() {
        QFETCH(QStringList, samples);
        QFETCH(bool, quiet);
        QFETCH(int, warnings);
        Harness h;
        h.guards.setGuards(kernelOnly());
        // The second Preferences value is the quiet flag that the rows vary.
        h.state.setPreferences(Preferences{false, quiet});
        for (const QString& sample : samples) {
            const QStringList parts = sample.split(QLatin1Char(' '));
            // 5 % of the commit left is within the kernel's margin, 40 % far out of it.
            h.sampleAt(parts[0].toInt(), parts[1] == QLatin1String("in")
                                             ? linuxAt(1000, 50, 1000, 50)
                                             : linuxAt(1000, 400, 1000, 400));
        }
        // The log line comes with every warning; quiet notifications silence only the notice.
        QCOMPARE(h.log.entries().size(), warnings);
        // Each warning adds a log line whatever the quiet setting.
        QCOMPARE(int(h.notifications.notices.size()), quiet ? 0 : warnings);
    }

    // The watch asks the guard source again only once GuardWatch::LookMs has passed since its last
    // look; samples in between reuse what it found.
    void guardsAreLookedForEveryFewSeconds() {
        Harness h;
        h.guards.setGuards(kernelOnly());
        const MemoryStatus status = linuxAt(1000, 500, 1000, 500);
        h.sampleAt(0, status);
        // The first sample always looks.
        QCOMPARE(h.guards.looks(), 1);
        QCOMPARE(h.watch.nearest()->kind, GuardKind::Kernel);

        // earlyoom starts: it is found at the next look, not at every sample.
        OomGuardSet withEarlyoom = kernelOnly();
        withEarlyoom.earlyoom = EarlyoomLimits{};
        h.guards.setGuards(withEarlyoom);
        // Every whole second before LookMs samples without looking again, so the newly started
        // earlyoom is not seen yet.
        for (int second = 1; second < GuardWatch::LookMs / 1000; ++second)
            h.sampleAt(second, status);
        QCOMPARE(h.guards.looks(), 1);
        QCOMPARE(h.watch.nearest()->kind, GuardKind::Kernel);
        // At exactly LookMs after the first look, the watch looks again and earlyoom becomes the
        // nearest guard.
        h.sampleAt(GuardWatch::LookMs / 1000, status);
        QCOMPARE(h.guards.looks(), 2);
        QCOMPARE(h.watch.nearest()->kind, GuardKind::Earlyoom);
    }

    // With no guard source, a sample still emits changed, but there is nothing to measure or warn
    // about.
    void noGuardsKnown() {
        AppState state;
        ActivityLog log;
        LanguageTable language;
        RecordingNotifications notifications;
        // A null guard source is accepted in place of FakeOomGuards.
        GuardWatch watch(nullptr, state, log, language, notifications);
        QSignalSpy changed(&watch, &GuardWatch::changed);
        // Out of memory and swap: nothing to name, nothing to warn of.
        watch.sample(linuxAt(1000, 0, 1000, 0));
        // One sample emits changed once, even when no standing comes of it.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!watch.nearest());
        QVERIFY(notifications.notices.empty());
        QVERIFY(log.entries().isEmpty());
    }
};

QTEST_MAIN(TestGuardWatch)
#include "test_guard_watch.moc"
