// The texts behind the largest holders: a process's status and smaps_rollup, a unit's name and
// a desktop file. A proc root can point at any folder and unit names and desktop files are
// anyone's: any text must parse without harm, and a look over a tree of them must give a
// sound list.
#include "DesktopNames.h"
#include "FuzzProcTree.h"
#include "LinuxMemoryHolders.h"
#include "ProcessFigures.h"
#include "UnitNames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

namespace {

// A parsed process name must be empty or lie wholly inside `text`'s buffer. Its counts must not be
// negative.
void checkParsers(const std::string& text) {
    if (const auto status = tavlin::parseProcessStatus(text)) {
        const bool inside = status->name.empty() || (status->name.data() >= text.data() &&
                                                     status->name.data() + status->name.size() <=
                                                         text.data() + text.size());
        if (!inside || (status->residentBytes && *status->residentBytes < 0) ||
            status->swapBytes < 0)
            __builtin_trap();
    }
    if (const auto bytes = tavlin::parseSmapsRollupBytes(text); bytes && *bytes < 0)
        __builtin_trap();
    // A unit's program, when found, has a name. Unescaping never makes a unit name longer. A
    // desktop entry's name, when found, is not empty.
    if (const auto program = tavlin::programOfUnit(text); program && program->name.empty())
        __builtin_trap();
    if (tavlin::unescapeUnitName(text).size() > text.size())
        __builtin_trap();
    if (const auto name = tavlin::parseDesktopEntryName(text); name && name->empty())
        __builtin_trap();
}

// A name that may stand in a folder: no '/', no NUL, not "." or "..".
bool fileName(const std::string& name) {
    // Built with an explicit length of 2, because a plain literal would end at the NUL and drop it
    // from the set.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos && name.size() < 200;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string status = input.ConsumeRandomLengthString(4096);
    const std::string rollup = input.ConsumeRandomLengthString(4096);
    const std::string unit = input.ConsumeRandomLengthString(128);
    const bool units = input.ConsumeBool();
    const std::string desktop = input.ConsumeRemainingBytesAsString();
    for (const std::string* text : {&status, &rollup, &unit, &desktop})
        checkParsers(*text);

    // Shared by every input. proc() ends in "/proc", so dropping its last 5 characters leaves the
    // tree's root.
    static const tavlin::fuzz::ProcTree tree;
    const std::string root = tree.proc().substr(0, tree.proc().size() - 5);
    // Clears the previous input's processes, groups and desktop files.
    tree.remove("proc");
    tree.remove("sys");
    tree.remove("usr");
    tree.write("proc/42/status", status);
    tree.write("proc/42/smaps_rollup", rollup);
    // The user manager's slice for uid 1000, the uid the holders are built with below.
    const std::string manager = "sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/";
    if (units && fileName(unit)) {
        // Reuses the fuzzed texts as the unit's cgroup files: the rollup text as memory use and
        // the status text as swap use.
        tree.write(manager + "app.slice/" + unit + "/memory.current", rollup);
        tree.write(manager + "app.slice/" + unit + "/memory.swap.current", status);
        tree.write("usr/share/applications/" + unit + ".desktop", desktop);
        // Each desktop id the unit names gets the same desktop file, when the id makes a valid
        // file name.
        if (const auto program = tavlin::programOfUnit(unit)) {
            for (const std::string& id : program->desktopIds) {
                if (fileName(id + ".desktop"))
                    tree.write("usr/share/applications/" + id + ".desktop", desktop);
            }
        }
    }

    tavlin::LinuxMemoryHolders holders(root, 1000, {"/usr/share/applications"});
    const tavlin::HolderList list = holders.largest(5);
    // At most 5 holders are asked for. Only process 42 exists, so at most one can be unreadable.
    if (list.largest.size() > 5 || list.unreadable < 0 || list.unreadable > 1)
        __builtin_trap();
    // The list must run from most bytes to fewest. Equal sizes must have strictly rising names, so
    // a repeated name with equal bytes traps.
    for (std::size_t i = 0; i < list.largest.size(); ++i) {
        const auto& holder = list.largest[i];
        if (holder.bytes < 0 || holder.name.empty() ||
            (i > 0 && (list.largest[i - 1].bytes < holder.bytes ||
                       (list.largest[i - 1].bytes == holder.bytes &&
                        list.largest[i - 1].name >= holder.name))))
            __builtin_trap();
    }
    return 0;
}
