// Language files come from any folder the user opens: any bytes must load without harm.
#include "LanguageTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = tavlin::LanguageTable::parse(bytes, true);
    for (const QString& line : lines) {
        // An empty line reads as one blank, and no line keeps a CR.
        if (line.isEmpty() || line.contains(QLatin1Char('\r')))
            __builtin_trap();
    }
    (void)tavlin::LanguageTable::parse(bytes, false);
    return 0;
}
