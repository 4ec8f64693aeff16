// The program's Windows resources, linked into this test program as into tavlin.exe: the
// version information carries the project's version, and the icon group holds every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// The icon's resource id in tavlin.rc.in.
constexpr int kIconId = 1;

// The project version "major.minor.patch[.tweak]" as the four numbers of a version resource.
std::vector<unsigned> projectVersion() {
    // Each dot-separated field of TAVLIN_PROJECT_VERSION becomes one number. Then resize pads the
    // list to four with zeros, or cuts it to four, so "1.2.3" gives {1, 2, 3, 0}. A field that is
    // not a number makes std::stoul throw.
    std::vector<unsigned> parts;
    std::istringstream text(TAVLIN_PROJECT_VERSION);
    for (std::string part; std::getline(text, part, '.');)
        parts.push_back(static_cast<unsigned>(std::stoul(part)));
    parts.resize(4, 0);
    return parts;
}

// Reads the version resource of this very executable through its own path. The result is empty
// when the executable has none or it cannot be read. The EXPECT only records a failure, so the
// function still returns.
std::vector<char> ownVersionInfo() {
    wchar_t self[MAX_PATH] = {};
    EXPECT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    DWORD ignored = 0;
    // A size of 0 means there is no version resource; the vector is then empty and the read is
    // skipped.
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoW(self, 0, size, info.data()))
        info.clear();
    return info;
}

// Looks the name up under the string table keyed 040904B0, so the resource must carry its strings
// under that key. A missing value or one of length 0 gives an empty string.
std::wstring stringValue(std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    // Copies the text out, since the pointer points into info's buffer.
    return static_cast<const wchar_t*>(value);
}

// GRPICONDIRENTRY: one image of an icon group, as the resource compiler stores it.
#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width; // 0 stands for 256
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id; // the RT_ICON resource with the image
};
#pragma pack(pop)
// pack(2) keeps the stored layout. With natural alignment, the DWORD would make the struct 16
// bytes, padded after id, and the entries at 519 would be read from wrong offsets.
static_assert(sizeof(IconGroupEntry) == 14);

} // namespace

TEST(WindowsResources, VersionInformationCarriesTheProjectVersion) {
    std::vector<char> info = ownVersionInfo();
    ASSERT_FALSE(info.empty()) << "no version resource";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const std::vector<unsigned> version = projectVersion();
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), version[0]);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), version[1]);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), version[2]);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), version[3]);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const std::string text = TAVLIN_PROJECT_VERSION;
    // Widening char by char holds only because the version text is plain digits and dots.
    const std::wstring wideVersion(text.begin(), text.end());
    EXPECT_EQ(stringValue(info, L"ProductVersion"), wideVersion);
    EXPECT_EQ(stringValue(info, L"FileVersion"), wideVersion);
    EXPECT_EQ(stringValue(info, L"ProductName"), L"Tavlin");
    EXPECT_EQ(stringValue(info, L"FileDescription"), L"Tavlin");
    EXPECT_EQ(stringValue(info, L"OriginalFilename"), L"tavlin.exe");
}

TEST(WindowsResources, IconHoldsEverySizeWindowsShows) {
    HRSRC groupResource = FindResourceW(nullptr, MAKEINTRESOURCEW(kIconId), RT_GROUP_ICON);
    ASSERT_NE(groupResource, nullptr) << "no icon group " << kIconId;
    const auto* group =
        static_cast<const BYTE*>(LockResource(LoadResource(nullptr, groupResource)));
    ASSERT_NE(group, nullptr);
    WORD header[3] = {}; // reserved, type (1: icon), count
    std::memcpy(header, group, sizeof header);
    EXPECT_EQ(header[1], 1);
    // The group must hold the 6-byte header and count entries of 14 bytes each: six sizes need 6 +
    // 84 = 90 bytes.
    ASSERT_GE(SizeofResource(nullptr, groupResource),
              sizeof header + header[2] * sizeof(IconGroupEntry));

    std::set<int> sizes;
    for (WORD i = 0; i < header[2]; ++i) {
        IconGroupEntry entry{};
        // The entries start right after the 6-byte header at 2-byte alignment, so each is copied
        // out rather than cast in place.
        std::memcpy(&entry, group + sizeof header + i * sizeof entry, sizeof entry);
        const int size = entry.width == 0 ? 256 : entry.width;
        SCOPED_TRACE(size);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitCount, 32) << "full colour with an alpha channel";
        sizes.insert(size);
        HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(entry.id), RT_ICON);
        ASSERT_NE(image, nullptr);
        // Each entry's byte count must match the size of the RT_ICON image its id names.
        EXPECT_EQ(SizeofResource(nullptr, image), entry.bytes);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));

    // Windows itself picks the 32-pixel image of the group and makes an icon of it.
    const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, 32, 32, 0);
    // The lookup returns 0 when no image of the group fits the asked size.
    ASSERT_NE(id, 0);
    HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_NE(image, nullptr);
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(nullptr, image)));
    // Building a real icon from the chosen image and reading its colour bitmap checks that the
    // image decodes at 32 by 32, not only that the group lists it.
    HICON icon =
        CreateIconFromResourceEx(bits, SizeofResource(nullptr, image), TRUE, 0x00030000, 32, 32, 0);
    ASSERT_NE(icon, nullptr);
    ICONINFO iconInfo{};
    ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
    BITMAP colour{};
    ASSERT_NE(GetObjectW(iconInfo.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    // GetIconInfo hands back two bitmaps that the caller owns, so both are deleted before the icon
    // is destroyed.
    DeleteObject(iconInfo.hbmColor);
    DeleteObject(iconInfo.hbmMask);
    DestroyIcon(icon);
}

// The manifest that Windows reads at start-up: the user's own rights, the common controls of
// version 6 (message boxes in the desktop's look), per-monitor DPI awareness.
TEST(WindowsResources, ManifestAsksForTheUsersRightsCommonControlsAndPerMonitorDpi) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr) << "no application manifest";
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    const std::string manifest(bytes, SizeofResource(nullptr, found));
    // The manifest is searched as raw text, so these exact attribute spellings, quotes included,
    // must appear in it.
    EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
    EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
              std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);

    std::vector<unsigned> version = projectVersion();
    std::ostringstream expected;
    expected << R"(name="Tavlin" version=")" << version[0] << '.' << version[1] << '.' << version[2]
             << '.' << version[3] << '"';
    EXPECT_NE(manifest.find(expected.str()), std::string::npos) << manifest;
}
