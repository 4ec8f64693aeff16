#pragma once

#include <QKeyCombination>

#include <functional>
#include <memory>

struct xcb_connection_t;

namespace tavlin {

/// One key combination that reaches Tavlin wherever the keyboard focus is: a global shortcut,
/// held for the program from bind() until the next bind() or the end of the object.
///
/// Threads: the GUI thread only. The handlers run from its event loop, never inside bind():
/// a desktop may answer a bind later (the portal does), so state() can change afterwards.
class GlobalShortcut {
public:
    enum class State {
        Off,     ///< no combination asked for
        Waiting, ///< asked for; the desktop has not answered yet
        Held,    ///< Tavlin holds it: each press reaches it
        Taken,   ///< another program holds it, so Tavlin does not
        Refused, ///< the desktop does not allow this combination, or global shortcuts at all
    };

    GlobalShortcut() = default;
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;
    /// Gives up what it holds.
    virtual ~GlobalShortcut() = default;

    /// Gives up the combination held, then asks for `key`; a combination without a key
    /// (QKeyCombination(), whose key is Qt::Key_unknown) only gives up.
    virtual void bind(QKeyCombination key) = 0;
    static bool isNone(QKeyCombination key) {
        return key.key() == Qt::Key_unknown || key.key() == Qt::Key(0);
    }
    /// Where the last bind stands.
    State state() const { return m_state; }
    /// `pressed` runs on each press of the combination held (a key held down counts once);
    /// `changed` after each change of state().
    void setHandlers(std::function<void()> pressed, std::function<void()> changed) {
        m_pressed = std::move(pressed);
        m_changed = std::move(changed);
    }

protected:
    void setState(State state) {
        if (state == m_state)
            return;
        m_state = state;
        if (m_changed)
            m_changed();
    }
    void press() {
        if (m_pressed)
            m_pressed();
    }

private:
    State m_state = State::Off;
    std::function<void()> m_pressed;
    std::function<void()> m_changed;
};

/// The desktop whose global shortcuts Tavlin may hold, as the GUI found it.
struct ShortcutDesktop {
    /// The X server's connection where Qt talks to one (QNativeInterface::QX11Application);
    /// null elsewhere.
    xcb_connection_t* x11 = nullptr;
};

/// The global shortcut of the system Tavlin was built for, on `desktop`; null where that
/// desktop has none that Tavlin can use (on Linux: anything but an X server, such as Wayland).
/// It installs its own native event filter on the application, which must exist.
std::unique_ptr<GlobalShortcut> createGlobalShortcut(const ShortcutDesktop& desktop);

} // namespace tavlin
