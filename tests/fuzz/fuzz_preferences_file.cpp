// PREFERENCES.INI may hold anything a person or another program wrote: any bytes must read
// without harm, come back byte for byte when nothing is set, and after a save hold exactly the
// values set, with every line that was not Tavlin's kept.
#include "IniText.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr const char* kKeys[][2] = {
    {"Tray", "ShowLoad"}, {"Notifications", "Quiet"}, {"Optimisation", "KernelReclaim"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavlin::IniText text(bytes);
    if (text.bytes() != bytes)
        __builtin_trap();
    for (const auto& key : kKeys)
        text.values(key[0], key[1]);
    for (const auto& key : kKeys)
        text.setValue(key[0], key[1], "false");
    const QByteArray saved = text.bytes();
    // Every line of each key, found or added, reads back as what was set.
    const tavlin::IniText again(saved);
    for (const auto& key : kKeys) {
        const QList<QByteArray> values = again.values(key[0], key[1]);
        if (values.isEmpty())
            __builtin_trap();
        for (const QByteArray& value : values) {
            if (value != "false")
                __builtin_trap();
        }
    }
    if (again.bytes() != saved)
        __builtin_trap();
    return 0;
}
