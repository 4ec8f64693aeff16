/*
 * Plays the script's kernel: each chunk asked for is recorded, refused once the bytes asked would
 * pass failAfter, then taken from cache before pages, and only pages taken raise the shared
 * status's available memory.
 */
#include "FakeKernelReclaim.h"

#include <algorithm>
#include <cerrno>

namespace tavlin {

std::optional<std::int64_t> FakeKernelReclaim::reclaimableBytes() {
    if (m_script.reclaimable)
        return *m_script.reclaimable;
    return m_script.cache + m_script.pages;
}

int FakeKernelReclaim::reclaimChunk(std::int64_t bytes) {
    m_requests.push_back(bytes);
    // A refused chunk is not added to m_asked, so a smaller chunk asked later can still pass.
    if (bytes > m_script.failAfter - m_asked)
        return m_script.failWith;
    m_asked += bytes;
    const std::int64_t fromCache = std::min(bytes, m_script.cache);
    if (!m_script.cacheReturns)
        m_script.cache -= fromCache;
    const std::int64_t fromPages = std::min(bytes - fromCache, m_script.pages);
    m_script.pages -= fromPages;
    if (fromPages > 0)
        m_status.dwAvailPhys += fromPages + m_script.extraPerChunk;
    return fromCache + fromPages < bytes ? EAGAIN : 0;
}

} // namespace tavlin
