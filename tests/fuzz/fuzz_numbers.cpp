// Numbers typed by the user and read back from files, in two locales with different separators.
#include "Numbers.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    QLocale::setDefault(data[0] & 1 ? QLocale(QLocale::German, QLocale::Germany)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1,
                                           static_cast<qsizetype>(size - 1));
    if (const auto whole = tavlin::readWholeNumber<std::int16_t>(text)) {
        // What fits 16 bits must read back as itself through the mask.
        const auto again = tavlin::readWholeNumber<std::int64_t>(tavlin::formatMask(*whole));
        if (*whole != 0 && (!again || *again != *whole))
            __builtin_trap();
    }
    (void)tavlin::readWholeNumber<std::int64_t>(text);
    return 0;
}
