/*
 * Maps a Qt key combination to a Windows virtual-key code and modifier flags, registers it as a
 * thread hot key, and turns each WM_HOTKEY that reaches the native event filter into press().
 * bind() first releases any earlier registration, then reports through setState: Off for no key,
 * Refused for a key with no code or a failed registration, Taken when another program holds the
 * combination, Held on success. The filter is installed in the constructor and acts only while a
 * key is registered; the destructor removes it and releases the key.
 */
#include "WindowsGlobalShortcut.h"

#include <QCoreApplication>

#include <windows.h>

#include <cstdio>

namespace tavlin {

namespace {

/// The program's one hot key; ids below 0xC000 belong to the program.
constexpr int kHotKeyId = 1;

struct NamedKey {
    Qt::Key key;
    unsigned virtualKey;
};

constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Pause, VK_PAUSE},       {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},         {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},           {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Menu, VK_APPS},       {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Period, VK_OEM_PERIOD},
};

} // namespace

std::optional<unsigned> WindowsGlobalShortcut::virtualKey(Qt::Key key) {
    const int code = static_cast<int>(key);
    // Letters and digits are their own codes.
    if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9))
        return static_cast<unsigned>(code);
    // Function keys run in order in both schemes: Qt::Key_F5 is four past Key_F1, so it maps to
    // VK_F1 + 4, which is VK_F5.
    if (code >= Qt::Key_F1 && code <= Qt::Key_F24)
        return static_cast<unsigned>(VK_F1 + (code - Qt::Key_F1));
    // Other keys are found by a linear search of the table; Return and Enter both give VK_RETURN.
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key)
            return named.virtualKey;
    return std::nullopt;
}

WindowsGlobalShortcut::WindowsGlobalShortcut() {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsGlobalShortcut::~WindowsGlobalShortcut() {
    // A null instance means there is no application left to remove the filter from.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    release();
}

void WindowsGlobalShortcut::release() {
    if (m_registered)
        UnregisterHotKey(nullptr, kHotKeyId);
    m_registered = false;
}

void WindowsGlobalShortcut::bind(QKeyCombination key) {
    // The old combination goes first, so a bind that fails leaves no key registered.
    release();
    if (isNone(key)) {
        setState(State::Off);
        return;
    }
    const auto code = virtualKey(key.key());
    if (!code) {
        std::fprintf(stderr, "tavlin: the keyboard has no key for the shortcut\n");
        setState(State::Refused);
        return;
    }
    UINT modifiers = MOD_NOREPEAT; // a key held down counts once
    const Qt::KeyboardModifiers qt = key.keyboardModifiers();
    if (qt & Qt::ShiftModifier)
        modifiers |= MOD_SHIFT;
    if (qt & Qt::ControlModifier)
        modifiers |= MOD_CONTROL;
    if (qt & Qt::AltModifier)
        modifiers |= MOD_ALT;
    if (qt & Qt::MetaModifier)
        modifiers |= MOD_WIN;
    // For the thread (no window): WM_HOTKEY comes to the GUI thread's queue.
    if (RegisterHotKey(nullptr, kHotKeyId, modifiers, *code)) {
        m_registered = true;
        setState(State::Held);
        return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_HOTKEY_ALREADY_REGISTERED)
        std::fprintf(stderr, "tavlin: RegisterHotKey failed (error %lu)\n", error);
    setState(error == ERROR_HOTKEY_ALREADY_REGISTERED ? State::Taken : State::Refused);
}

bool WindowsGlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr*) {
    if (!m_registered || eventType != "windows_generic_MSG")
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    // Only the hot key with this program's id is taken; returning true keeps Qt from handling the
    // message further.
    if (msg->message != WM_HOTKEY || msg->wParam != kHotKeyId)
        return false;
    press();
    return true;
}

} // namespace tavlin
