#pragma once

#include "OptimizeEngine.h"
#include "Ports.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QTimer;

namespace tavlin {

class AppState;
class MemorySampler;
class RunPanel;

/// The ways of asking for an optimisation run and the size list they use. Every request
/// hands OptimizeEngine::Optimize_RAM a size in bytes: the Go button reads txtMB (megabytes)
/// once; the size list, the tray quick sizes and the emergency request ask for the available
/// megabytes plus an added size, so that the block comes out larger than what is free, and
/// show that sum in txtMB.
class OptimizeRequests : public QObject {
    Q_OBJECT
public:
    /// The tray's quick sizes in MB, in the order of their menu items: item k asks for entry k
    /// of the size list (its position, not its caption's size), and runs with QuickSizesMB[k]
    /// when the list lacks that entry. The tray menu builds its items from this table.
    static constexpr std::array<int, 7> QuickSizesMB{8, 16, 32, 64, 128, 256, 512};
    static constexpr int QuickSizeCount = static_cast<int>(QuickSizesMB.size());

    OptimizeRequests(AppState& state, MemorySampler& sampler, RunPanel& panel,
                     OptimizeEngine& engine, MainWindowPort& window, QTimer& timerGraph,
                     QObject* parent = nullptr);

    /// The Go button: stops the graph timer, then runTxtMB.
    void cbFree_Click();
    /// Runs the size that txtMB shows, in MB (OptimizeEngine::Optimize_RAM: the run may go on
    /// after this returns). A txtMB that is no number, or whose bytes do not fit a signed
    /// 64-bit value, ends without a run: nothing logged or shown, and the graph timer runs
    /// again (OptimizeEngine::sizeUnreadable).
    void runTxtMB();
    /// The emergency request of the level watcher: txtMB = available MB + Text1, then what
    /// the Go button does. Returns false, with txtMB untouched and no run, before the first
    /// sample or when Text1 holds no number; also false, doing nothing, while a run is in progress
    /// (the engine turns the request away: the closing sample of a run asks again from inside
    /// it).
    bool FreeMemory();
    /// A pick of entry `index` of the size list: the list shows the entry as selected, txtMB =
    /// available MB + the entry, then a run; the graph timer keeps running. False, with no run
    /// and the selection unchanged, for an index outside the list; false, with no run, before
    /// the first sample.
    bool Combo1_Click(int index);
    /// `tavlin --free [MB]`: txtMB = available MB + `mb`, or + Text1 without it, then what the
    /// Go button does. False, with no run, before the first sample or when Text1 holds no
    /// number. The caller brings it through the engine's door (OptimizeEngine::request), which
    /// lets it wait for a run in progress.
    bool commandLineRun(std::optional<int> mb);
    /// Builds the size list from total MB: 8, 16, 32 ... up to the first size whose double
    /// reaches total MB. Before the first sample the total counts as 0 MB, which gives the list
    /// "8".
    void Set_ComboMemory();
    /// Tray quick size k (an index of QuickSizesMB): shows the main window in its normal
    /// state, sets TrayOptimize to "1" and picks entry k of the size list. When the list lacks
    /// entry k, no entry is selected and the run takes the size of the item's caption,
    /// QuickSizesMB[k]. Other k do nothing.
    void trayQuickSize(int k);

    /// The available physical memory of the last sample in whole MB, halves to even; empty
    /// before the first sample.
    std::optional<std::int64_t> availableMB() const;
    /// The total physical memory of the last sample in whole MB, halves to even; empty
    /// before the first sample.
    std::optional<std::int64_t> totalMB() const;
    /// Bytes in whole MB, halves to even.
    static std::int64_t wholeMB(std::int64_t bytes);

private:
    /// txtMB = available MB + `addedMB`, then a run of that size; false, with txtMB
    /// untouched, when there is no sample yet or no size to add.
    bool requestWithAddedSize(std::optional<double> addedMB, bool stopGraph);
    /// Runs `bytes`, or ends as a size that is no size.
    void runBytes(const std::optional<std::int64_t>& bytes);
    /// Runs `request` as asked for by `origin`; requests made from inside it keep theirs.
    template <typename Request> auto askedBy(OptimizeEngine::Origin origin, Request request);

    AppState& m_state;
    MemorySampler& m_sampler;
    RunPanel& m_panel;
    OptimizeEngine& m_engine;
    MainWindowPort& m_window;
    QTimer& m_timerGraph;
    /// Who asks for the run that the request in progress makes.
    OptimizeEngine::Origin m_origin = OptimizeEngine::Origin::Window;
};

} // namespace tavlin
