#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavlin {

/// One counter of Windows' performance data (PDH), read raw. For a rate counter ("…/sec") the
/// raw value is the running count since the machine started: Windows turns it into a rate only
/// when it computes the formatted value from two samples. The counter is named by its English
/// path (L"\\Memory\\Pages Input/sec"), which holds in every language of Windows.
///
/// The query is opened once, in the constructor, and kept to the end. Nothing throws: where the
/// system lacks the counter (Wine's PDH has only a handful) or PDH fails, every read gives
/// nothing. One thread at a time.
class PdhRawCounter {
public:
    explicit PdhRawCounter(const std::wstring& englishPath);
    ~PdhRawCounter();
    PdhRawCounter(const PdhRawCounter&) = delete;
    PdhRawCounter& operator=(const PdhRawCounter&) = delete;

    /// Whether the system has the counter.
    bool exists() const { return m_counter != nullptr; }
    /// The counter's raw value now (>= 0); nothing where it does not exist or PDH gives no
    /// valid value.
    std::optional<std::int64_t> read();

private:
    void* m_query = nullptr;   ///< PDH_HQUERY; null where it could not be opened
    void* m_counter = nullptr; ///< PDH_HCOUNTER; null where the counter is missing
};

} // namespace tavlin
