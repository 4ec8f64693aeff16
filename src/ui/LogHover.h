#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavlin {

/// The tooltip rule of the activity log: on every pointer move over the list, the entry
/// under the pointer is found from the first visible entry, and the list's tooltip changes
/// only when that entry differs from the one it was last decided for.
class LogHover {
public:
    /// Decides the tooltip for a pointer at `pointerY` pixels below the top of the list,
    /// whose first visible entry is `topIndex` and whose entries are `itemHeight` pixels
    /// high. Returns the new tooltip (the full entry, or an empty text to clear it), or
    /// nothing when the tooltip stays as it is. An item height of 0 or less decides nothing.
    std::optional<QString> pointerMoved(int topIndex, double pointerY, int itemHeight,
                                        const QStringList& entries);

    /// The entry index the tooltip was last decided for; 0 at start.
    int hoveredIndex() const { return m_hovered; }

private:
    int m_hovered = 0;
};

} // namespace tavlin
