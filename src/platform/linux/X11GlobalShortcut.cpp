#include "X11GlobalShortcut.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace tavlin {

namespace {

/// The lock modifiers a grab is repeated for: none, Caps Lock, Num Lock (Mod2 on every common
/// keymap), both.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kCombinationMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
/// The X protocol's error for a key another client has grabbed.
constexpr std::uint8_t kBadAccess = 10;

struct NamedKey {
    Qt::Key key;
    std::uint32_t symbol;
};

/// Keys whose symbol is not their Latin-1 code (keysymdef.h).
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, 0xff1b},     {Qt::Key_Tab, 0xff09},   {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, 0xff0d},     {Qt::Key_Enter, 0xff8d}, {Qt::Key_Insert, 0xff63},
    {Qt::Key_Delete, 0xffff},     {Qt::Key_Pause, 0xff13}, {Qt::Key_Print, 0xff61},
    {Qt::Key_Home, 0xff50},       {Qt::Key_Left, 0xff51},  {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},      {Qt::Key_Down, 0xff54},  {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},   {Qt::Key_End, 0xff57},   {Qt::Key_Menu, 0xff67},
    {Qt::Key_ScrollLock, 0xff14},
};

} // namespace

std::vector<std::uint32_t> X11GlobalShortcut::keySymbols(Qt::Key key) {
    const int code = static_cast<int>(key);
    // Qt names letters by their capital; a keymap lists the small letter first.
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        return {static_cast<std::uint32_t>(code - Qt::Key_A + 'a'),
                static_cast<std::uint32_t>(code)};
    if (code >= Qt::Key_Space && code <= 0xff)
        return {static_cast<std::uint32_t>(code)};
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35)
        return {static_cast<std::uint32_t>(0xffbe + (code - Qt::Key_F1))};
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key)
            return {named.symbol};
    return {};
}

std::uint16_t X11GlobalShortcut::modifierMask(Qt::KeyboardModifiers modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

X11GlobalShortcut::X11GlobalShortcut(xcb_connection_t* connection) : m_connection(connection) {
    // Qt's connection to the default screen: the first of the server's.
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem > 0)
        m_root = screens.data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcut::~X11GlobalShortcut() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    release();
}

void X11GlobalShortcut::release() {
    if (!m_grabbed)
        return;
    for (const std::uint16_t lock : kLockVariants)
        xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers | lock);
    xcb_flush(m_connection);
    m_grabbed = false;
    m_down = false;
}

std::optional<xcb_keycode_t> X11GlobalShortcut::keycodeOf(Qt::Key key) const {
    const std::vector<std::uint32_t> symbols = keySymbols(key);
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    if (symbols.empty() || count <= 0)
        return std::nullopt;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_keysym_t* table = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKeycode = reply->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    std::optional<xcb_keycode_t> found;
    // The likeliest symbol first; for each, the keycode that has it in the lowest column (the
    // key that gives it without Shift).
    for (const std::uint32_t symbol : symbols) {
        for (int column = 0; column < perKeycode && !found; ++column)
            for (int index = 0; index < count && !found; ++index)
                if (index * perKeycode + column < length &&
                    table[index * perKeycode + column] == symbol)
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + index);
        if (found)
            break;
    }
    std::free(reply);
    return found;
}

void X11GlobalShortcut::bind(QKeyCombination key) {
    release();
    if (isNone(key)) {
        setState(State::Off);
        return;
    }
    const auto keycode = keycodeOf(key.key());
    if (m_root == XCB_NONE || !keycode) {
        std::fprintf(stderr, "tavlin: the keyboard has no key for the shortcut\n");
        setState(State::Refused);
        return;
    }
    m_keycode = *keycode;
    m_modifiers = modifierMask(key.keyboardModifiers());
    // All four requests first, then their answers: one round trip, not four.
    xcb_void_cookie_t cookies[std::size(kLockVariants)];
    for (std::size_t i = 0; i < std::size(kLockVariants); ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 0, m_root, m_modifiers | kLockVariants[i],
                                          m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool taken = false;
    bool failed = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            (error->error_code == kBadAccess ? taken : failed) = true;
            std::free(error);
        }
    }
    // Half a grab would work with Caps Lock on and not off: all or nothing. Ungrabbing gives up
    // only this client's grabs, never the other program's.
    m_grabbed = true;
    if (taken || failed) {
        release();
        setState(taken ? State::Taken : State::Refused);
        return;
    }
    setState(State::Held);
}

bool X11GlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_grabbed || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release have the same layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->detail != m_keycode)
        return false;
    if (type == XCB_KEY_RELEASE) {
        // Released even when the modifiers went first.
        const bool ours = m_down;
        m_down = false;
        m_released = key->time;
        return ours;
    }
    if ((key->state & kCombinationMask) != m_modifiers)
        return false;
    // A key held down repeats: as presses alone where the server reports repeats (Qt asks for
    // that), else as a release and a press at the same moment.
    const bool repeat = m_down || key->time == m_released;
    m_down = true;
    if (!repeat)
        press();
    return true;
}

} // namespace tavlin
