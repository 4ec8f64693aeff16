#pragma once

#include "GlobalShortcut.h"

#include <QAbstractNativeEventFilter>

#include <optional>

namespace tavlin {

/// A global shortcut on Windows: RegisterHotKey for the GUI thread, whose message queue then
/// gets WM_HOTKEY at each press; a native event filter takes it out of Qt's loop. Windows gives
/// a combination to one program only and answers ERROR_HOTKEY_ALREADY_REGISTERED when another
/// holds it, which is then Taken.
class WindowsGlobalShortcut final : public GlobalShortcut, public QAbstractNativeEventFilter {
public:
    WindowsGlobalShortcut();
    ~WindowsGlobalShortcut() override;

    void bind(QKeyCombination key) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    /// The virtual-key code of Qt's `key`; none for a key that has none here.
    static std::optional<unsigned> virtualKey(Qt::Key key);

private:
    void release();

    bool m_registered = false;
};

} // namespace tavlin
