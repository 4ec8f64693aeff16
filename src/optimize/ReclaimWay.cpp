#include "ReclaimWay.h"

#include "Numbers.h"
#include "RunPanel.h"
#include "RunProgress.h"

#include <QLocale>

namespace tavlin {

namespace {

constexpr std::int64_t BytesPerMB = 1048576;

QString wholeMB(std::int64_t bytes) {
    return QLocale().toString(static_cast<qlonglong>((bytes + BytesPerMB / 2) / BytesPerMB));
}

} // namespace

ReclaimWay::ReclaimWay(std::unique_ptr<KernelReclaim> reclaim, std::int64_t bytes)
    : m_reclaim(std::move(reclaim)), m_bytes(bytes) {}

std::optional<int> ReclaimWay::refusal() {
    const auto reclaimable = m_reclaim->reclaimableBytes();
    if (!reclaimable || *reclaimable < m_bytes)
        return TooLittleLine;
    return std::nullopt;
}

RunWay::Entry ReclaimWay::wayEntry() const {
    return {WayLine, {QString::fromStdString(m_reclaim->group())}};
}

bool ReclaimWay::prepare(RunPanel& panel) {
    m_chunk = std::max<std::int64_t>(1, m_reclaim->chunkBytes(m_bytes));
    const std::int64_t chunks = (m_bytes + m_chunk - 1) / m_chunk;
    panel.setLblPages(formatMask(chunks));
    panel.setLblBytesToFree(formatMask(m_bytes));
    panel.setLblCantFreeVisible(false);
    panel.setProgressMax(progressCount(chunks));
    panel.setProgressVisible(true);
    panel.setProgressValue(0);
    return true;
}

void ReclaimWay::work(std::atomic<std::int64_t>& done) {
    // The last chunk may be short: the bytes done count it as a whole one.
    m_result = m_reclaim->reclaim(m_bytes, [&](std::int64_t bytes) {
        done.store((bytes + m_chunk - 1) / m_chunk, std::memory_order_relaxed);
    });
}

RunWay::Outcome ReclaimWay::outcome() {
    if (m_result.error != 0)
        return {Outcome::Kind::Failed, std::nullopt};
    if (m_result.partial)
        return {Outcome::Kind::Completed,
                Entry{PartialLine, {wholeMB(m_result.freed()), wholeMB(m_bytes)}}};
    return {};
}

} // namespace tavlin
