#include "LogHover.h"

#include <cmath>

namespace tavlin {

std::optional<QString> LogHover::pointerMoved(int topIndex, double pointerY, int itemHeight,
                                              const QStringList& entries) {
    // A list that cannot tell its item height (nothing laid out yet) gives no entry; dividing
    // by it would not either.
    if (itemHeight <= 0)
        return std::nullopt;
    const auto y = static_cast<long long>(std::llround(pointerY));
    const auto index = static_cast<long long>(topIndex) + y / itemHeight;
    if (index == m_hovered)
        return std::nullopt;
    m_hovered = static_cast<int>(index);
    if (index >= 0 && index < entries.size())
        return entries.at(index);
    return QString();
}

} // namespace tavlin
