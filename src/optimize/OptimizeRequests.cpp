/*
 * Turns each way of asking for a run into a byte size for OptimizeEngine. The Go button reads
 * txtMB as it stands. The size list, tray quick sizes, level watcher and command line add a size
 * to the last sample's available MB, write that sum to txtMB and run it. askedBy sets m_origin for
 * the length of one request, so runBytes passes the right Origin to Optimize_RAM or
 * sizeUnreadable. Without a sample, no run is made.
 */
#include "OptimizeRequests.h"

#include "AppState.h"
#include "MemorySampler.h"
#include "Numbers.h"
#include "OptimizeEngine.h"
#include "RunPanel.h"

#include <QLocale>
#include <QTimer>

#include <limits>

namespace tavlin {

OptimizeRequests::OptimizeRequests(AppState& state, MemorySampler& sampler, RunPanel& panel,
                                   OptimizeEngine& engine, MainWindowPort& window,
                                   QTimer& timerGraph, QObject* parent)
    : QObject(parent), m_state(state), m_sampler(sampler), m_panel(panel), m_engine(engine),
      m_window(window), m_timerGraph(timerGraph) {}

std::int64_t OptimizeRequests::wholeMB(std::int64_t bytes) {
    constexpr std::int64_t mb = OptimizeEngine::BytesPerMB;
    // Floor division, then the remainder decides: above a half up, a half to the even one.
    std::int64_t whole = bytes / mb;
    std::int64_t rest = bytes % mb;
    // C++ division truncates toward zero, so a negative remainder is moved up into [0, mb) to get
    // floor division. For -1 byte: whole 0, rest -1 becomes rest mb-1, whole -1, and the rounding
    // step then gives 0.
    if (rest < 0) {
        rest += mb;
        --whole;
    }
    // With mb = 1048576, 1572864 bytes (1.5 MB) gives whole 1 and a half remainder; 1 is odd, so
    // the result is 2. For 2.5 MB, 2 is even and stays 2.
    if (2 * rest > mb || (2 * rest == mb && whole % 2 != 0))
        ++whole;
    return whole;
}

std::optional<std::int64_t> OptimizeRequests::availableMB() const {
    if (!m_sampler.hasSample())
        return std::nullopt;
    return wholeMB(m_sampler.status().dwAvailPhys);
}

std::optional<std::int64_t> OptimizeRequests::totalMB() const {
    if (!m_sampler.hasSample())
        return std::nullopt;
    return wholeMB(m_sampler.status().dwTotalPhys);
}

void OptimizeRequests::cbFree_Click() {
    m_timerGraph.stop();
    runTxtMB();
}

void OptimizeRequests::runTxtMB() {
    runBytes(OptimizeEngine::requestedBytes(m_state.txtMB()));
}

void OptimizeRequests::runBytes(const std::optional<std::int64_t>& bytes) {
    if (bytes)
        m_engine.Optimize_RAM(*bytes, m_origin);
    else
        m_engine.sizeUnreadable(m_origin);
}

template <typename Request>
auto OptimizeRequests::askedBy(OptimizeEngine::Origin origin, Request request) {
    const OptimizeEngine::Origin before = m_origin;
    m_origin = origin;
    // The destructor puts the earlier origin back on every way out of request(), including an
    // exception, so nested askedBy calls each see their own origin.
    struct Restore {
        OptimizeEngine::Origin& origin;
        OptimizeEngine::Origin value;
        ~Restore() { origin = value; }
    } restore{m_origin, before};
    return request();
}

bool OptimizeRequests::requestWithAddedSize(std::optional<double> addedMB, bool stopGraph) {
    const auto available = availableMB();
    if (!available || !addedMB)
        return false;
    // Shown as plain decimal text in the default locale, no group separators and no exponent,
    // so that Go runs it again as it was meant; fractions of a size list entry stay.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The sum stays a double, so a fractional list entry survives. For example, 1000 + 0.5 is
    // shown as "1000.5", and bytesOfMB does the rounding.
    const double sum = static_cast<double>(*available) + *addedMB;
    m_state.setTxtMB(locale.toString(sum, 'f', QLocale::FloatingPointShortest));
    if (stopGraph)
        m_timerGraph.stop();
    runBytes(OptimizeEngine::bytesOfMB(sum));
    return true;
}

bool OptimizeRequests::FreeMemory() {
    // Never kept for later, so `asked` is set before this returns.
    static_assert(!OptimizeEngine::waitsForTheRun(OptimizeEngine::Origin::Watcher));
    const auto extra = m_state.Text1();
    bool asked = false;
    // A watcher request is never queued, so the lambda either runs before request() returns or not
    // at all. When it is turned away, asked stays false.
    m_engine.request(OptimizeEngine::Origin::Watcher, [&] {
        asked = askedBy(OptimizeEngine::Origin::Watcher, [&] {
            return requestWithAddedSize(extra ? std::optional<double>(*extra) : std::nullopt, true);
        });
    });
    return asked;
}

bool OptimizeRequests::Combo1_Click(int index) {
    if (index < 0 || index >= m_panel.Combo1().size())
        return false;
    m_panel.setCombo1Index(index);
    return requestWithAddedSize(readNumber(m_panel.Combo1().at(index)), false);
}

void OptimizeRequests::Set_ComboMemory() {
    const std::int64_t total = totalMB().value_or(0);
    QStringList entries;
    std::int64_t size = 8;
    // The list always holds 8 at least. For a total of 100 MB it is 8, 16, 32, 64, because 2·64
    // reaches 100; a total of 0 gives just 8.
    for (;;) {
        entries.append(QString::number(size));
        if (2 * size >= total)
            break;
        size *= 2;
    }
    // A list built anew has no selection.
    m_panel.setCombo1(entries);
    m_panel.setCombo1Index(-1);
}

bool OptimizeRequests::commandLineRun(std::optional<int> mb) {
    // An explicit MB argument wins over Text1.
    const std::optional<int> added = mb ? mb : m_state.Text1();
    return askedBy(OptimizeEngine::Origin::CommandLine, [&] {
        return requestWithAddedSize(added ? std::optional<double>(*added) : std::nullopt, true);
    });
}

void OptimizeRequests::trayQuickSize(int k) {
    if (k < 0 || k >= QuickSizeCount)
        return;
    m_window.show();
    m_window.setNormalState();
    m_state.TrayOptimize = QStringLiteral("1");
    askedBy(OptimizeEngine::Origin::Tray, [&] {
        // Entry k is picked by its position in the list, so its caption may differ from
        // QuickSizesMB[k].
        if (k < m_panel.Combo1().size()) {
            Combo1_Click(k);
        } else {
            // The list has no entry of this size to show.
            m_panel.setCombo1Index(-1);
            requestWithAddedSize(static_cast<double>(QuickSizesMB.at(k)), false);
        }
    });
}

} // namespace tavlin
