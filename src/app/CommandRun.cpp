/*
 * Serves the command-line paths that run without the tray: a status listing, a JSON status and a
 * single free run. Each builds its own Parts from the options and language of dir, takes one
 * memory sample at construction and reads its figures from that sample. freeMemory wires a full
 * engine to a port without a window and spins local event loops until the run, and where asked its
 * cost measurement, are done.
 */
#include "CommandRun.h"

#include "HolderText.h"
#include "HolderWatch.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "DetailsPanel.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "MemorySampler.h"
#include "OomGuards.h"
#include "OptimizeEngine.h"
#include "OptimizeRequests.h"
#include "OptionsFile.h"
#include "Ports.h"
#include "PressureText.h"
#include "RunCost.h"
#include "RunPanel.h"
#include "StatusJson.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

namespace tavlin::CommandRun {

namespace {

/// Lines of the language table that the status uses.
constexpr int LoadCaption = 29;
constexpr int FreeCaption = 30;
constexpr int TotalPhysCaption = 31;
constexpr int AvailPhysCaption = 32;
constexpr int PageFileCaption = 33;
constexpr int LevelCaption = 200;
constexpr int EmergencyWord = 201;
constexpr int BetweenWord = 202;
constexpr int OptimalWord = 203;

/// The program's parts that a run or the status needs, over the options and language of `dir`.
struct Parts {
    AppState state;
    LanguageTable language;
    MemorySampler sampler;

    // sampler is the last member, so it is built after state and language; the body then loads the
    // language and options and takes the one sample every figure below comes from.
    Parts(MemoryServices& memory, const QString& dir) : sampler(memory) {
        language.Set_Language(dir);
        Options_Load(state, dir);
        sampler.readGranularity();
        sampler.RefreshMemStat();
    }
};

/// The level of the sample, against the user's two levels, as the tray icon judges it.
AppState::Level levelNow(const Parts& parts) {
    // The sampler reports load as the percentage in use; free is its complement, so a load of 73
    // gives 27 free.
    const int freePercent = 100 - static_cast<int>(parts.sampler.status().dwMemoryLoad);
    return LevelWatcher::levelOf(parts.state, freePercent);
}

} // namespace

QStringList status(MemoryServices& memory, MemoryHolders* holders, const QString& dir) {
    Parts parts(memory, dir);
    const auto row = [&parts](int caption, const QString& value) {
        return parts.language.LineText(caption) + QLatin1Char(' ') + value;
    };
    const int freePercent = 100 - static_cast<int>(parts.sampler.status().dwMemoryLoad);
    const AppState::Level at = levelNow(parts);
    // Picks the word shown after the level caption; any level that is neither Emergency nor
    // Optimal counts as between.
    const int level = at == AppState::Emergency ? EmergencyWord
                      : at == AppState::Optimal ? OptimalWord
                                                : BetweenWord;
    QStringList lines{
        row(TotalPhysCaption, DetailsPanel::rowText(parts.sampler, 1)),
        row(LoadCaption, DetailsPanel::rowText(parts.sampler, 0) + QStringLiteral(" %")),
        row(FreeCaption, QLocale().toString(freePercent) + QStringLiteral(" %")),
        row(AvailPhysCaption, DetailsPanel::rowText(parts.sampler, 2)),
        row(PageFileCaption, DetailsPanel::rowText(parts.sampler, 3)),
    };
    // Where the system measures it (Linux with PSI), the memory pressure, as the details show it.
    if (const auto pressure = parts.sampler.status().memoryPressure)
        lines.append(row(PressureCaptionLine, pressureText(*pressure)));
    lines.append(row(LevelCaption, parts.language.LineText(level)));
    // Without a holders service the list is empty and the holder section is left out.
    const HolderList list = holders ? holders->largest(HolderWatch::ListSize) : HolderList{};
    if (!list.largest.empty()) {
        lines.append(parts.language.LineText(HolderText::CaptionLine));
        for (const MemoryHolder& holder : list.largest)
            lines.append(QStringLiteral("  ") + HolderText::name(holder) + QStringLiteral(": ") +
                         HolderText::size(holder, parts.language));
    }
    return lines;
}

QString statusJson(MemoryServices& memory, MemoryHolders* holders, OomGuards* guards,
                   const QString& dir) {
    Parts parts(memory, dir);
    const HolderList list = holders ? holders->largest(HolderWatch::ListSize) : HolderList{};
    // Without guards there is no standing; otherwise the guards are measured against the same
    // sample the figures come from.
    const std::optional<GuardStanding> guard =
        guards
            ? GuardDistance::nearest(GuardDistance::measure(guards->look(), parts.sampler.status()))
            : std::nullopt;
    return StatusJson::text(StatusJson::object(parts.sampler.status(), levelNow(parts),
                                               holders ? &list.largest : nullptr, guard));
}

CommandResult freeMemory(MemoryServices& memory, const QString& dir, const FreeRequest& request) {
    Parts parts(memory, dir);
    ActivityLog log;
    RunPanel panel;
    NoWindowPort window;
    QTimer timerGraph;
    OptimizeEngine engine(parts.state, parts.sampler, log, parts.language, memory, panel, window,
                          timerGraph);
    OptimizeRequests requests(parts.state, parts.sampler, panel, engine, window, timerGraph);
    RunCost cost(engine, memory, log, parts.language);
    // When commandLineRun declines the request, the command ends Refused with only the
    // nothing-to-free line and none of the log.
    if (!requests.commandLineRun(request.mb))
        return {{parts.language.LineText(OptimizeEngine::NothingToFreeLine)}, Refused, {}};
    // The command's own event loop, at the top of the command, while the run's work goes on.
    if (engine.running()) {
        QEventLoop loop;
        // The loop quits on the first change to the Idle phase; it is not entered at all when the
        // engine is no longer running once commandLineRun returns.
        QObject::connect(&engine, &OptimizeEngine::phaseChanged, &loop,
                         [&loop](OptimizeEngine::Phase phase) {
                             if (phase == OptimizeEngine::Phase::Idle)
                                 loop.quit();
                         });
        loop.exec();
    }
    // The cost wait happens only when --cost was asked and a measurement is under way; it quits on
    // the measured signal.
    if (request.cost && cost.measuring()) {
        QEventLoop loop;
        QObject::connect(&cost, &RunCost::measured, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The exit status follows how the engine's last run ended: only Completed gives Completed, any
    // other end gives Refused.
    return {log.entries(),
            engine.lastEnd() == OptimizeEngine::End::Completed ? Completed : Refused,
            {}};
}

} // namespace tavlin::CommandRun
