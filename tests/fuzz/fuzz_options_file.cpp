// The options file may hold anything a person or another program wrote: any bytes must load
// without harm and leave every setting in a form the rest of the program can use.
#include "AppState.h"
#include "OptionsFile.h"

#include <cstddef>
#include <cstdint>

namespace {

bool isWholeNumberText(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= -32768 && value <= 32767 && QString::number(value) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = tavlin::OptionsFile::lastLine(bytes);
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        __builtin_trap();
    tavlin::AppState state;
    tavlin::OptionsFile::applyLine(state, line);
    for (const int check : {state.Check1(), state.Check2(), state.Check3()}) {
        if (check < 0 || check > 2)
            __builtin_trap();
    }
    if (!isWholeNumberText(state.txt_Level1()) || !isWholeNumberText(state.txt_Level3()) ||
        !isWholeNumberText(state.Text1()))
        __builtin_trap();
    return 0;
}
