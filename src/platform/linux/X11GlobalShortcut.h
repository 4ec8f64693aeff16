#pragma once

#include "GlobalShortcut.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlin {

/// A global shortcut on an X server: a passive grab of the key on the root window, once for
/// each state of the lock modifiers (Caps Lock, Num Lock), so that the key works whichever is
/// on. The grab is made with checked requests: an X server gives a key combination to one
/// client only and answers BadAccess when another holds it, which is then Taken. The presses
/// arrive on Qt's own connection and are taken out of its event stream by a native event
/// filter.
class X11GlobalShortcut final : public GlobalShortcut, public QAbstractNativeEventFilter {
public:
    /// `connection` is Qt's; it outlives this object.
    explicit X11GlobalShortcut(xcb_connection_t* connection);
    ~X11GlobalShortcut() override;

    void bind(QKeyCombination key) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    /// The key symbols (X11's keysymdef.h) that Qt's `key` may stand for, the likeliest first;
    /// none for a key that has no symbol here.
    static std::vector<std::uint32_t> keySymbols(Qt::Key key);
    /// The X modifier mask of Qt's `modifiers` (Shift, Control, Mod1 for Alt, Mod4 for Meta).
    static std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers);

private:
    void release();
    std::optional<xcb_keycode_t> keycodeOf(Qt::Key key) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_keycode_t m_keycode = 0;
    std::uint16_t m_modifiers = 0;
    bool m_grabbed = false;
    bool m_down = false;            ///< pressed and not yet released: repeats do not count
    xcb_timestamp_t m_released = 0; ///< when it was last released (a repeat comes at that time)
};

} // namespace tavlin
