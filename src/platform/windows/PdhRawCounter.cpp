/*
 * Opens a PDH query holding one counter named by its English path and, at each read, collects the
 * query and returns the counter's raw first value, or nothing when any step fails.
 */
#include "PdhRawCounter.h"

#include <windows.h>
// After windows.h, which it needs.
#include <pdh.h>
#include <pdhmsg.h>

namespace tavlin {

PdhRawCounter::PdhRawCounter(const std::wstring& englishPath) {
    PDH_HQUERY query = nullptr;
    if (::PdhOpenQueryW(nullptr, 0, &query) != ERROR_SUCCESS)
        return;
    PDH_HCOUNTER counter = nullptr;
    if (::PdhAddEnglishCounterW(query, englishPath.c_str(), 0, &counter) != ERROR_SUCCESS) {
        ::PdhCloseQuery(query);
        return;
    }
    // Both handles are kept only once both calls succeed, so a non-null m_counter always comes
    // with an open m_query, which read() relies on.
    m_query = query;
    m_counter = counter;
}

PdhRawCounter::~PdhRawCounter() {
    // Closing the query removes its counters too.
    if (m_query)
        ::PdhCloseQuery(m_query);
}

std::optional<std::int64_t> PdhRawCounter::read() {
    if (!m_counter || ::PdhCollectQueryData(m_query) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    PDH_RAW_COUNTER raw{};
    if (::PdhGetRawCounterValue(m_counter, &type, &raw) != ERROR_SUCCESS)
        return std::nullopt;
    if (raw.CStatus != PDH_CSTATUS_VALID_DATA && raw.CStatus != PDH_CSTATUS_NEW_DATA)
        return std::nullopt;
    if (raw.FirstValue < 0)
        return std::nullopt;
    return raw.FirstValue;
}

} // namespace tavlin
