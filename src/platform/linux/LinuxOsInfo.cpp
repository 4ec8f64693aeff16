/*
 * Reads the running kernel's release from uname and parses its leading "<major>.<minor>" with
 * from_chars; any failure gives a default OsVersion.
 */
#include "LinuxOsInfo.h"

#include <charconv>

#include <sys/utsname.h>

namespace tavlin {

OsVersion LinuxOsInfo::parseKernelRelease(std::string_view release) {
    const char* const last = release.data() + release.size();
    int major = 0;
    int minor = 0;
    const auto [dot, majorError] = std::from_chars(release.data(), last, major);
    // "6" alone, or "6-rc1", stops here.
    if (majorError != std::errc() || dot == last || *dot != '.')
        return {};
    const auto [end, minorError] = std::from_chars(dot + 1, last, minor);
    // end == dot + 1 catches "6." with no minor; from_chars accepts a leading '-', so negative
    // numbers are checked for.
    if (minorError != std::errc() || end == dot + 1 || major < 0 || minor < 0)
        return {};
    return {major, minor};
}

OsVersion LinuxOsInfo::version() {
    utsname name{};
    if (::uname(&name) != 0)
        return {};
    return parseKernelRelease(name.release);
}

void LinuxOsInfo::prepareDesktop() {}

} // namespace tavlin
