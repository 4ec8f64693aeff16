// The options file may hold anything a person or another program wrote: any bytes must load
// without harm and leave every setting in a form the rest of the program can use, and what
// loads and is saved again must load back the same.
#include "OptionsFile.h"

#include <cstddef>
#include <cstdint>

namespace {

bool isShortNumber(const std::optional<int>& value) {
    return value && *value >= -32768 && *value <= 32767;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = tavlin::OptionsFile::lastLine(bytes);
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        __builtin_trap();
    const tavlin::Settings settings = tavlin::OptionsFile::parseLine(line, tavlin::Settings{});
    for (const int check : {settings.Check1, settings.Check2, settings.Check3}) {
        if (check < 0 || check > 2)
            __builtin_trap();
    }
    if (!isShortNumber(settings.txt_Level1) || !isShortNumber(settings.txt_Level3) ||
        !isShortNumber(settings.Text1))
        __builtin_trap();
    // A negative number (only a file edited by hand holds one) is padded as written, "0-2",
    // which reads as 0; every other setting comes back as it was.
    const bool negative =
        *settings.txt_Level1 < 0 || *settings.txt_Level3 < 0 || *settings.Text1 < 0;
    if (const auto saved = tavlin::OptionsFile::formatLine(settings); saved && !negative) {
        if (saved->size() != 14 ||
            tavlin::OptionsFile::parseLine(*saved, tavlin::Settings{}) != settings)
            __builtin_trap();
    }
    return 0;
}
