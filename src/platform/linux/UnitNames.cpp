/*
 * Turns a systemd unit name into the program it runs. programOfUnit strips the type suffix and a
 * service's instance, then tries three schemes in order: XDG "app-" names, snaps and D-Bus
 * activated names. Each scheme splits its fields at '-' before unescapeUnitName undoes the
 * escaping. When no scheme yields a name, the unescaped base is used, with a scope's random tail
 * cut off. The helpers work on views into the caller's name; only the resulting UnitProgram owns
 * strings.
 */
#include "UnitNames.h"

#include <algorithm>

namespace tavlin {

namespace {

constexpr std::string_view kService = ".service";
constexpr std::string_view kScope = ".scope";
constexpr std::string_view kSlice = ".slice";

// The type decides only whether a '@' instance and a random tail are cut.
enum class UnitType { Service, Scope, Slice };

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool startsWith(std::string_view text, std::string_view head) {
    // substr clamps, so a text shorter than head compares unequal.
    return text.substr(0, head.size()) == head;
}

// Gives -1 for a character that is not a hex digit, so one call both checks and converts.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A random tail of the form systemd and its callers use: 8-4-4-4-12 hex digits.
bool isUuid(std::string_view text) {
    // 36 is 32 hex digits plus the 4 dashes at positions 8, 13, 18 and 23.
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : hexValue(text[i]) < 0)
            return false;
    }
    return true;
}

// A scope's name without its random tail.
std::string_view withoutRandomTail(std::string_view name) {
    // 37 counts the dash before the uuid; the name must be longer than that so that something
    // remains, as in "foo-<uuid>", which gives "foo".
    if (name.size() > 37 && isUuid(name.substr(name.size() - 36)) && name[name.size() - 37] == '-')
        return name.substr(0, name.size() - 37);
    const std::size_t dash = name.rfind('-');
    // Otherwise a last field with a digit counts as the tail, so "session-3" gives "session".
    // "dbus-broker" has no digit in its last field and is kept, and dash > 0 keeps a name from
    // becoming empty.
    if (dash != std::string_view::npos && dash > 0 && hasDigit(name.substr(dash + 1)))
        return name.substr(0, dash);
    return name;
}

// "org.gnome.Terminal" as "Terminal"; an id without dots as it is. A last component
// "desktop" says nothing ("org.telegram.desktop"): the one before it is taken.
std::string shortName(std::string_view id) {
    // "org.telegram.desktop" loses "desktop" and yields "telegram". A trailing dot, as in "org.",
    // returns the whole id, and ".desktop" (dot 0) returns "desktop".
    while (true) {
        const std::size_t dot = id.rfind('.');
        if (dot == std::string_view::npos || dot + 1 == id.size())
            return std::string(id);
        const std::string_view last = id.substr(dot + 1);
        if (last != "desktop" || dot == 0)
            return std::string(last);
        id = id.substr(0, dot);
    }
}

// "dbus-:1.2-org.gnome.Nautilus" as "org.gnome.Nautilus"; nothing for other names.
std::optional<std::string_view> busName(std::string_view name) {
    constexpr std::string_view kBus = "dbus-:";
    if (!startsWith(name, kBus))
        return std::nullopt;
    // The address ends at the first '-' after "dbus-:". For "dbus-:1.2-org.gnome.Nautilus" that
    // dash is at 9, which leaves "org.gnome.Nautilus"; an empty bus name gives nothing.
    const std::size_t dash = name.find('-', kBus.size());
    if (dash == std::string_view::npos || dash + 1 == name.size())
        return std::nullopt;
    return name.substr(dash + 1);
}

UnitProgram applicationNamed(std::string id, std::vector<std::string> desktopIds) {
    std::string name = shortName(id);
    return UnitProgram{std::move(name), std::move(desktopIds), true};
}

// `base` is the part of an "app-…" name after "app-", without suffix, instance or random
// tail, still escaped.
std::optional<UnitProgram> xdgApplication(std::string_view base) {
    // The last push takes substr(0, npos), the rest of the text, before the loop ends.
    // "gnome-org.gnome.Nautilus" splits into "gnome" and "org.gnome.Nautilus".
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t dash = base.find('-');
        fields.push_back(base.substr(0, dash));
        if (dash == std::string_view::npos)
            break;
        base.remove_prefix(dash + 1);
    }
    // An empty field, from a doubled, leading or trailing dash, means the name does not follow the
    // XDG scheme.
    if (std::any_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); }))
        return std::nullopt;
    const auto joined = [&](std::size_t from) {
        std::string text;
        for (std::size_t i = from; i < fields.size(); ++i)
            text += (i > from ? "-" : "") + unescapeUnitName(fields[i]);
        return text;
    };
    // With two or more fields, the first may be a launcher. For "gnome-org.gnome.Nautilus" the id
    // is "org.gnome.Nautilus", and the desktop ids are that id followed by
    // "gnome-org.gnome.Nautilus".
    std::string id = joined(fields.size() > 1 ? 1 : 0);
    std::vector<std::string> desktopIds{id};
    if (fields.size() > 1)
        desktopIds.push_back(joined(0));
    // When the id itself is a D-Bus activation name, its bus name alone serves as both the id and
    // the only desktop id.
    if (const auto bus = busName(id)) {
        std::string busId(*bus);
        return applicationNamed(busId, {busId});
    }
    return applicationNamed(std::move(id), std::move(desktopIds));
}

std::optional<UnitProgram> snapApplication(std::string_view base) {
    const std::size_t dot = base.find('.');
    // A snap name and an app name must both be non-empty around the first dot.
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == base.size())
        return std::nullopt;
    const std::string snap = unescapeUnitName(base.substr(0, dot));
    // For a scope, "firefox.firefox-1234" gives the app "firefox" and the desktop id
    // "firefox_firefox".
    const std::string app = unescapeUnitName(withoutRandomTail(base.substr(dot + 1)));
    return UnitProgram{snap, {snap + "_" + app}, true};
}

} // namespace

std::string unescapeUnitName(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    // i + 3 < size ensures all four characters exist, so "a\x2db" gives "a-b". An escape that is
    // cut short or is not hex is copied as it stands.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            text += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
        } else {
            text += name[i];
        }
    }
    return text;
}

std::optional<UnitProgram> programOfUnit(std::string_view unit) {
    UnitType type;
    std::string_view base = unit;
    if (endsWith(unit, kService)) {
        type = UnitType::Service;
        base.remove_suffix(kService.size());
    } else if (endsWith(unit, kScope)) {
        type = UnitType::Scope;
        base.remove_suffix(kScope.size());
    } else if (endsWith(unit, kSlice)) {
        type = UnitType::Slice;
        base.remove_suffix(kSlice.size());
    } else {
        return std::nullopt;
    }
    if (type == UnitType::Service)
        base = base.substr(0, base.find('@'));
    // ".service" and "@x.service" leave no base and give nothing.
    if (base.empty())
        return std::nullopt;

    constexpr std::string_view kApp = "app-";
    constexpr std::string_view kSnap = "snap.";
    std::optional<UnitProgram> program;
    if (startsWith(base, kApp)) {
        std::string_view rest = base.substr(kApp.size());
        // A scope's random tail is mandatory: the last field. A slice or service has none.
        if (type == UnitType::Scope && rest.find('-') != std::string_view::npos)
            rest = rest.substr(0, rest.rfind('-'));
        program = xdgApplication(rest);
    } else if (startsWith(base, kSnap)) {
        program = snapApplication(base.substr(kSnap.size()));
    } else if (const auto bus = busName(base)) {
        const std::string id = unescapeUnitName(*bus);
        program = applicationNamed(id, {id});
    }
    // When no scheme matched, or a scheme gave nothing or an empty name, the fallback below is
    // used.
    if (program && !program->name.empty())
        return program;
    if (type == UnitType::Scope)
        base = withoutRandomTail(base);
    // "pipewire.service" gives "pipewire", "session-3.scope" gives "session", and "app.slice"
    // gives "app", since it lacks "app-".
    return UnitProgram{unescapeUnitName(base), {}, false};
}

} // namespace tavlin
