// The user's processes grouped into programs by image name, and the largest of them: pure
// functions, tested on every system. The key here folds ASCII letters only; the key that
// Windows programs use, which folds every letter as the file system does, is tested under Wine
// (tst_WindowsMemoryHolders). GCC writes narrow string literals in UTF-8, so the expected
// names below are UTF-8 bytes.
#include "ImageHolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using tavlin::ImageProcess;
using tavlin::MemoryHolder;

namespace {

// Figures are in bytes, so MiB keeps the sizes in the tables readable.
constexpr std::int64_t MiB = 1024 * 1024;
// Used in the overflow row: (max−1) + (max−1) + 1 cannot fit in int64, and the sum is expected to
// stop at max.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// The grouping key handed to largestImages. Only a–z are raised, so "code", "CODE" and "Code" all
// give "CODE", while "ü" and "Ü" stay different.
std::u16string asciiUpper(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& unit : key) {
        if (unit >= u'a' && unit <= u'z')
            unit = char16_t(unit - u'a' + u'A');
    }
    return key;
}

// An image path in UTF-16 with the program name it should give.
struct NameCase {
    const char* name;
    std::u16string image;
    std::u16string expected;
};

// The name is what follows the last "\" or "/", with one trailing ".exe" removed in any case;
// "C:\odd\" has nothing after its separator and comes back whole.
const NameCase kNames[] = {
    {"a program in a folder", u"C:\\Program Files\\Mozilla Firefox\\firefox.exe", u"firefox"},
    {"the extension in capitals, the name's case kept", u"C:\\WINDOWS\\System32\\NOTEPAD.EXE",
     u"NOTEPAD"},
    {"the extension in mixed case", u"D:\\Tools\\Tavlin.Exe", u"Tavlin"},
    {"forward slashes", u"Z:/work/build/tavlin.exe", u"tavlin"},
    {"separators of both kinds", u"C:\\Users\\ana/AppData\\Local/Code.exe", u"Code"},
    {"no folder", u"explorer.exe", u"explorer"},
    {"another extension is kept", u"C:\\Windows\\System32\\logon.scr", u"logon.scr"},
    {"no extension", u"\\\\server\\share\\putty", u"putty"},
    {"only the last .exe goes", u"C:\\Downloads\\setup.exe.exe", u"setup.exe"},
    {".exe not at the end stays", u"C:\\Downloads\\setup.exe.bak", u"setup.exe.bak"},
    {"a dot in a folder's name", u"C:\\Program Files\\Vendor.App\\tool", u"tool"},
    {"a file named only .exe", u"C:\\odd\\.exe", u".exe"},
    {"a path with no file name", u"C:\\odd\\", u"C:\\odd\\"},
    {"letters beyond ASCII", u"C:\\Programme\\Bücher\\Übersicht.EXE", u"Übersicht"},
};

// A process list, how many programs to return at most, and the expected names in UTF-8 with their
// summed bytes, largest first.
struct RankCase {
    const char* name;
    std::vector<ImageProcess> processes;
    std::size_t count;
    std::vector<MemoryHolder> expected;
};

// Ties sort by name in code-unit order, so "Zeta" (10 MiB) comes before "alpha" because 'Z' sorts
// below 'a'; the same order spells the 1+2+4 = 7 MiB group as "CODE".
const std::vector<RankCase> kRanks = {
    {"nothing runs", {}, 5, {}},
    {"one process", {{u"C:\\Windows\\explorer.exe", 80 * MiB}}, 5, {{"explorer", 80 * MiB}}},
    {"largest first",
     {{u"C:\\a\\small.exe", 10 * MiB},
      {u"C:\\a\\large.exe", 300 * MiB},
      {u"C:\\a\\middle.exe", 40 * MiB}},
     5,
     {{"large", 300 * MiB}, {"middle", 40 * MiB}, {"small", 10 * MiB}}},
    {"processes of one image are one program",
     {{u"C:\\Program Files\\Mozilla Firefox\\firefox.exe", 700 * MiB},
      {u"C:\\Windows\\explorer.exe", 500 * MiB},
      {u"C:\\Program Files\\Mozilla Firefox\\firefox.exe", 200 * MiB},
      {u"C:\\Program Files\\Mozilla Firefox\\firefox.exe", 150 * MiB}},
     5,
     {{"firefox", 1050 * MiB}, {"explorer", 500 * MiB}}},
    {"names that differ in case are one program, spelled as the first of them sorts",
     {{u"C:\\a\\code.exe", 1 * MiB}, {u"C:\\a\\CODE.EXE", 2 * MiB}, {u"C:\\a\\Code.exe", 4 * MiB}},
     5,
     {{"CODE", 7 * MiB}}},
    {"one name from different folders, with and without .exe",
     {{u"C:\\Program Files\\Git\\bin\\bash.exe", 3 * MiB},
      {u"C:\\msys64\\usr\\bin\\bash.exe", 5 * MiB},
      {u"\\\\server\\tools\\bash", 7 * MiB}},
     5,
     {{"bash", 15 * MiB}}},
    {"ties in the order of their names",
     {{u"C:\\b.exe", 10 * MiB}, {u"C:\\c.exe", 20 * MiB}, {u"C:\\a.exe", 10 * MiB}},
     5,
     {{"c", 20 * MiB}, {"a", 10 * MiB}, {"b", 10 * MiB}}},
    {"a tie decided by the name that a group is spelled with",
     {{u"C:\\zeta.exe", 6 * MiB}, {u"C:\\Zeta.exe", 4 * MiB}, {u"C:\\alpha.exe", 10 * MiB}},
     5,
     {{"Zeta", 10 * MiB}, {"alpha", 10 * MiB}}},
    {"only the count largest",
     {{u"C:\\a.exe", 1 * MiB},
      {u"C:\\b.exe", 2 * MiB},
      {u"C:\\c.exe", 3 * MiB},
      {u"C:\\d.exe", 4 * MiB}},
     2,
     {{"d", 4 * MiB}, {"c", 3 * MiB}}},
    {"the count cuts after grouping",
     {{u"C:\\a.exe", 3 * MiB}, {u"C:\\b.exe", 2 * MiB}, {u"C:\\b.exe", 2 * MiB}},
     1,
     {{"b", 4 * MiB}}},
    {"a count of nothing", {{u"C:\\a.exe", 1 * MiB}}, 0, {}},
    {"a process that holds nothing is listed",
     {{u"C:\\idle.exe", 0}, {u"C:\\busy.exe", 1 * MiB}},
     5,
     {{"busy", 1 * MiB}, {"idle", 0}}},
    {"a negative figure counts as nothing",
     {{u"C:\\a.exe", 5 * MiB}, {u"C:\\a.exe", -3 * MiB}},
     5,
     {{"a", 5 * MiB}}},
    {"a sum past the signed range stops at its largest value",
     {{u"C:\\huge.exe", kLargest - 1}, {u"C:\\huge.exe", kLargest - 1}, {u"C:\\huge.exe", 1}},
     5,
     {{"huge", kLargest}}},
    {"names in UTF-8",
     {{u"C:\\Programme\\Übersicht.exe", 3 * MiB},
      {u"C:\\\u8868\u8a08\u7b97.exe", 2 * MiB},
      {u"C:\\\U0001F600.exe", 1 * MiB}},
     5,
     {{"\u00DCbersicht", 3 * MiB}, {"\u8868\u8a08\u7b97", 2 * MiB}, {"\U0001F600", 1 * MiB}}},
    {"a surrogate without its pair reads U+FFFD",
     {{std::u16string(u"C:\\a") + char16_t(0xD83D) + u"b.exe", 2 * MiB},
      {std::u16string(u"C:\\") + char16_t(0xDE00) + u".exe", 1 * MiB}},
     5,
     {{"a\uFFFDb", 2 * MiB}, {"\uFFFD", 1 * MiB}}},
};

} // namespace

// SCOPED_TRACE labels each failure with the case's title.
TEST(ImageHolders, ProgramNameIsTheImagesFileNameWithoutExe) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tavlin::imageProgramName(c.image), c.expected);
    }
}

TEST(ImageHolders, LargestProgramsByImage) {
    for (const RankCase& c : kRanks) {
        SCOPED_TRACE(c.name);
        const std::vector<MemoryHolder> holders =
            tavlin::largestImages(c.processes, c.count, &asciiUpper);
        // An assertion rather than an expectation, so the loop below never indexes past either
        // vector.
        ASSERT_EQ(holders.size(), c.expected.size());
        for (std::size_t i = 0; i < holders.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(holders[i].name, c.expected[i].name);
            EXPECT_EQ(holders[i].bytes, c.expected[i].bytes);
        }
    }
}

// Which process comes first must not decide the list: every order of the same processes gives
// the same names and figures.
TEST(ImageHolders, OrderOfTheProcessesDoesNotMatter) {
    // Groups: CODE 4+1+2 = 7 MiB, Other 7+0 = 7 MiB, third 6 MiB; the tie at 7 puts "CODE" before
    // "Other".
    std::vector<ImageProcess> processes = {
        {u"C:\\a\\Code.exe", 4 * MiB}, {u"C:\\a\\code.exe", 1 * MiB},
        {u"C:\\b\\CODE.EXE", 2 * MiB}, {u"C:\\x\\other.exe", 7 * MiB},
        {u"C:\\x\\Other.exe", 0},      {u"C:\\y\\third.exe", 6 * MiB},
    };
    const std::vector<MemoryHolder> expected = {
        {"CODE", 7 * MiB}, {"Other", 7 * MiB}, {"third", 6 * MiB}};
    // next_permutation starts from sorted order to visit each arrangement once; all six images
    // differ, so the comparator gives a strict order.
    std::sort(processes.begin(), processes.end(),
              [](const ImageProcess& a, const ImageProcess& b) { return a.image < b.image; });
    int orders = 0;
    do {
        ASSERT_EQ(tavlin::largestImages(processes, 5, &asciiUpper), expected) << "order " << orders;
        ++orders;
    } while (std::next_permutation(
        processes.begin(), processes.end(),
        [](const ImageProcess& a, const ImageProcess& b) { return a.image < b.image; }));
    // 6! = 720 shows that every order of the six processes was tried.
    EXPECT_EQ(orders, 720);
}
