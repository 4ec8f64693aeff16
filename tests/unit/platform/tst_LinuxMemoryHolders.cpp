/*
 * Tests how LinuxMemoryHolders ranks the largest memory holders when it reads the units of the
 * user's service manager from a temporary root tree. Each case writes proc/self/cgroup, the units'
 * memory.current and memory.swap.current files and any desktop files into a Tree. It then builds
 * the holders over tree.root() with kUser and kApplicationFolders, calls largest(count) and
 * compares shown(list, MiB) with 'name MiB' texts. Other cases check that desktop-file names are
 * kept per object, and which cgroup layouts lead to the units rather than to the user's processes.
 */
#include "LinuxMemoryHolders.h"

#include "HolderTrees.h"

#include <QtTest>

using tavlin::HolderList;
using tavlin::LinuxMemoryHolders;
using namespace tavlin::test;

namespace {

/// The units of the user's manager: "path current swap" in MiB, swap "-" for no swap file.
bool writeUnits(const Tree& tree, const QStringList& units) {
    // Each entry must hold three space-separated fields, since parts[2] is indexed without a
    // check. Sizes in MiB are written as bytes with a trailing newline: '300' becomes 314572800.
    for (const QString& unit : units) {
        const QStringList parts = unit.split(' ');
        const QString folder = kManager + "/" + parts[0] + "/";
        // The first failed write ends the loop and makes the whole call false, so the caller's
        // QVERIFY fails at once.
        if (!tree.write(folder + "memory.current",
                        QByteArray::number(parts[1].toLongLong() * MiB) + "\n"))
            return false;
        // '-' leaves memory.swap.current unwritten, so the unit has no swap file at all, unlike
        // '0', which writes a zero.
        if (parts[2] != "-" && !tree.write(folder + "memory.swap.current",
                                           QByteArray::number(parts[2].toLongLong() * MiB) + "\n"))
            return false;
    }
    return true;
}

QByteArray desktopFile(const QByteArray& name) {
    // Name[de] comes before the plain Name key, and the expected names are the plain ones, so a
    // reader that took the first Name-like line would fail these cases.
    return "[Desktop Entry]\nType=Application\nName[de]=Übersetzt\nName=" + name + "\nExec=true\n";
}

} // namespace

/// The largest holders from the units of the user's service manager, over fixture trees of the
/// cgroup file system, and where they are looked for. The user's processes: tst_ProcessMemory;
/// the naming of units: tst_UnitNames; the real machine: tst_LinuxMemoryHoldersLive.
class TestLinuxMemoryHolders : public QObject {
    Q_OBJECT

private slots:
    void unitsOfTheServiceManager_data();
    void unitsOfTheServiceManager();
    void desktopFilesAreReadOnce();
    void whereTheUnitsAreLookedFor_data();
    void whereTheUnitsAreLookedFor();
    void nothingToRead();
};

// Each row holds unit entries for writeUnits, extra files, the count asked for and the expected
// list, largest first, with swap added to current: 300 + 20 gives 320.
void TestLinuxMemoryHolders::unitsOfTheServiceManager_data() {
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<Files>("desktopFiles");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected"); // "name MiB"

    const Files none;
    // With no desktop files, names come from the unit names alone: the application part of
    // app-…-<id>.scope, the last dot-separated word of a reverse-domain name, and the word after
    // 'snap.'.
    QTest::newRow("applications by their unit names")
        << QStringList{"app.slice/app-gnome-firefox-4242.scope 300 20",
                       "app.slice/app-org.gnome.Terminal-1234.scope 80 0",
                       "app.slice/app-kde-org.kde.konsole-5b3c1e9d.scope 60 0",
                       "app.slice/snap.spotify.spotify-2c1e9f8a-4b7d-4e0a-9d3f-0123456789ab.scope "
                       "200 0"}
        << none << 10 << QStringList{"firefox 320", "spotify 200", "Terminal 80", "konsole 60"};
    // The Evince service adds its 1 MiB of swap (51). gimp.desktop exists both in the home folder
    // and under usr/share, and the home folder's name wins. The flatpak exports and snapd folders
    // are searched too, with the snap unit matched as <name>_<app>.desktop.
    QTest::newRow("desktop files name applications, the user's first")
        << QStringList{"app.slice/app-gnome-org.gnome.Evince@12345.service 50 1",
                       "app.slice/app-flatpak-org.mozilla.firefox-1234.scope 400 0",
                       "app.slice/app-gnome-gimp-77.scope 90 0",
                       "app.slice/"
                       "snap.libreoffice.writer-2c1e9f8a-4b7d-4e0a-9d3f-0123456789ab.scope "
                       "70 0"}
        << Files{{"usr/share/applications/org.gnome.Evince.desktop",
                  desktopFile("Document Viewer")},
                 {"var/lib/flatpak/exports/share/applications/org.mozilla.firefox.desktop",
                  desktopFile("Firefox")},
                 {"home/ada/.local/share/applications/gimp.desktop", desktopFile("My GIMP")},
                 {"usr/share/applications/gimp.desktop", desktopFile("GNU Image Manipulation")},
                 {"var/lib/snapd/desktop/applications/libreoffice_writer.desktop",
                  desktopFile("LibreOffice Writer")}}
        << 10
        << QStringList{"Firefox 400", "My GIMP 90", "LibreOffice Writer 70", "Document Viewer 51"};
    // kFolder puts a folder where the Evince desktop file should be, so it cannot be read, and
    // gimp's file has no Name key. Both fall back to the name taken from the unit.
    QTest::newRow("a desktop file that cannot be read or has no name")
        << QStringList{"app.slice/app-gnome-org.gnome.Evince@12345.service 50 0",
                       "app.slice/app-gnome-gimp-77.scope 90 0"}
        << Files{{"usr/share/applications/org.gnome.Evince.desktop", kFolder},
                 {"usr/share/applications/gimp.desktop", "[Desktop Entry]\nExec=gimp\n"}}
        << 10 << QStringList{"gimp 90", "Evince 50"};
    // The \x2d escape in a unit name shows as '-', in an app scope and in a plain service alike.
    QTest::newRow("escaped names")
        << QStringList{"app.slice/app-gnome-firefox\\x2desr-4242.scope 300 0",
                       "xdg-desktop-portal\\x2dgtk.service 20 0"}
        << none << 10 << QStringList{"firefox-esr 300", "xdg-desktop-portal-gtk 20"};
    // Scopes of one program from two launchers merge by name: 300 + 20 + 100 + 50 = 470, ahead of
    // 420.
    QTest::newRow("units of one program add up")
        << QStringList{"app.slice/app-gnome-firefox-4242.scope 300 20",
                       "app.slice/app-gnome-firefox-4343.scope 100 0",
                       "app.slice/app-flatpak-org.mozilla.firefox-99.scope 50 0",
                       "app.slice/app-gnome-gimp-77.scope 420 0"}
        << none << 10 << QStringList{"firefox 470", "gimp 420"};
    // The third folder holds only cgroup.procs and no memory.current, so it is left out of the
    // list without raising unreadable. The other two have no swap file and show their current
    // figure alone.
    QTest::newRow("a unit without memory.swap.current, one without memory.current")
        << QStringList{"app.slice/app-gnome-gimp-77.scope 420 -", "pipewire.service 12 -"}
        << Files{{kManager + "/app.slice/app-gnome-inkscape-78.scope/cgroup.procs", "4242\n"}} << 10
        << QStringList{"gimp 420", "pipewire 12"};
    // Services and scopes at every level, but not the manager's own init.scope.
    QTest::newRow("services and scopes in every slice")
        << QStringList{"init.scope 9 0",
                       "pipewire.service 12 1",
                       "app.slice/xdg-desktop-portal.service 8 0",
                       "session.slice/org.gnome.Shell@wayland.service 350 10",
                       "session.slice/wireplumber.service 6 0",
                       "background.slice/tracker-miner-fs-3.service 40 0"}
        << none << 10
        << QStringList{"org.gnome.Shell 360", "tracker-miner-fs-3 40", "pipewire 13",
                       "xdg-desktop-portal 8", "wireplumber 6"};
    // A terminal's tabs and its server live in the terminal's slice.
    QTest::newRow("units in an application's slice are the application's")
        << QStringList{"app.slice/app-org.gnome.Terminal.slice/"
                       "vte-spawn-2c1e9f8a-4b7d-4e0a-9d3f-0123456789ab.scope 700 0",
                       "app.slice/app-org.gnome.Terminal.slice/"
                       "vte-spawn-3d2f0a9b-5c8e-4f1b-8e40-123456789abc.scope 100 0",
                       "app.slice/app-org.gnome.Terminal.slice/gnome-terminal-server.service 40 0",
                       "app.slice/app-org.gnome.Terminal.slice/"
                       "app-gnome-gimp-77.scope 90 0"}
        << Files{{"usr/share/applications/org.gnome.Terminal.desktop", desktopFile("Terminal")}}
        << 10 << QStringList{"Terminal 840", "gimp 90"};
    // d's 30 comes first. a, b and c tie at 10 and are ordered by name, and the count of 3 cuts c.
    QTest::newRow("only the count largest; equal ones by name")
        << QStringList{"b.service 10 0", "a.service 10 0", "c.service 10 0", "d.service 30 0"}
        << none << 3 << QStringList{"d 30", "a 10", "b 10"};
    // A count of 0 gives an empty list even when there is a unit to read.
    QTest::newRow("none asked for") << QStringList{"a.service 10 0"} << none << 0 << QStringList{};
}

void TestLinuxMemoryHolders::unitsOfTheServiceManager() {
    QFETCH(QStringList, units);
    QFETCH(Files, desktopFiles);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    Tree tree;
    QVERIFY(tree.valid());
    // Puts this process's own group inside the standard manager path of user 1000, so the units
    // are looked for there.
    QVERIFY(tree.write("proc/self/cgroup",
                       "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                       "app-gnome-tavlin-1.scope\n"));
    // A process of the user's, to be seen if the processes were read instead of the units.
    QVERIFY(tree.write(process("100", "from-processes", kUser, 512 * 1024)));
    QVERIFY(writeUnits(tree, units));
    QVERIFY(tree.write(desktopFiles));
    LinuxMemoryHolders holders(tree.root(), kUser, kApplicationFolders);

    const HolderList list = holders.largest(std::size_t(count));

    QCOMPARE(shown(list, MiB), expected);
    // No unit may be counted unreadable, not even those whose desktop file failed in the third
    // row.
    QCOMPARE(list.unreadable, 0);
}

void TestLinuxMemoryHolders::desktopFilesAreReadOnce() {
    Tree tree;
    QVERIFY(tree.valid());
    // Two instances of the same service join under one name: 50 + 20 = 70.
    QVERIFY(writeUnits(tree, {"app.slice/app-gnome-org.gnome.Evince@12345.service 50 0",
                              "app.slice/app-gnome-org.gnome.Evince@12346.service 20 0",
                              "app.slice/app-gnome-gimp-77.scope 90 0"}));
    const QString evince = "usr/share/applications/org.gnome.Evince.desktop";
    QVERIFY(tree.write(evince, desktopFile("Document Viewer")));
    LinuxMemoryHolders holders(tree.root(), kUser, kApplicationFolders);
    QCOMPARE(shown(holders.largest(5), MiB), (QStringList{"gimp 90", "Document Viewer 70"}));

    // A name once found is kept, and so is a name found missing.
    QVERIFY(QFile::remove(tree.path(evince)));
    QVERIFY(tree.write("usr/share/applications/gimp.desktop", desktopFile("GIMP")));
    QCOMPARE(shown(holders.largest(5), MiB), (QStringList{"gimp 90", "Document Viewer 70"}));
    // A new look-up object reads them afresh.
    LinuxMemoryHolders fresh(tree.root(), kUser, kApplicationFolders);
    // Only the new object sees the changed files. The removed file sends Evince back to its unit
    // name, and the new file names gimp.
    QCOMPARE(shown(fresh.largest(5), MiB), (QStringList{"GIMP 90", "Evince 70"}));
}

void TestLinuxMemoryHolders::whereTheUnitsAreLookedFor_data() {
    QTest::addColumn<QByteArray>("selfCgroup"); // null: no /proc/self/cgroup
    QTest::addColumn<QString>("manager");       // under sys/fs/cgroup; empty: none
    QTest::addColumn<bool>("memoryFigures");    // whether its units have memory.current
    QTest::addColumn<QString>("expected");      // "units" or "processes"

    // The manager path of user 1000 under sys/fs/cgroup. The own-group line in `inside` nests this
    // process within it.
    const QString standard = "/user.slice/user-1000.slice/user@1000.service";
    const QByteArray inside = "0::" + standard.toUtf8() + "/app.slice/app-gnome-tavlin-1.scope\n";
    QTest::newRow("own group inside the manager") << inside << standard << true << "units";
    // The own group is a session scope outside any manager, and the units are still found at the
    // user's standard path.
    QTest::newRow("own group outside the manager: the user's path")
        << QByteArray("0::/user.slice/user-1000.slice/session-2.scope\n") << standard << true
        << "units";
    QTest::newRow("manager elsewhere, found by the own group")
        << QByteArray("0::/machine.slice/box.scope/user.slice/user-1000.slice/"
                      "user@1000.service/app.slice/tavlin.service\n")
        << "/machine.slice/box.scope/user.slice/user-1000.slice/user@1000.service" << true
        << "units";
    QTest::newRow("no /proc/self/cgroup: the user's path")
        << QByteArray() << standard << true << "units";
    // The own group lies in user 1001's manager, which is not the user's, so the processes are
    // read instead of the units.
    QTest::newRow("another user's manager on the own path")
        << QByteArray("0::/user.slice/user-1001.slice/user@1001.service/app.slice/a.scope\n")
        << "/user.slice/user-1001.slice/user@1001.service" << true << "processes";
    // A version 1 line for the memory controller, ahead of the unified line, leads to the
    // processes even though the manager exists.
    QTest::newRow("memory on a version 1 hierarchy")
        << "4:memory:/user.slice\n" + inside << standard << true << "processes";
    QTest::newRow("no manager") << inside << QString() << true << "processes";
    QTest::newRow("units without memory figures") << inside << standard << false << "processes";
}

void TestLinuxMemoryHolders::whereTheUnitsAreLookedFor() {
    QFETCH(QByteArray, selfCgroup);
    QFETCH(QString, manager);
    QFETCH(bool, memoryFigures);
    QFETCH(QString, expected);
    Tree tree;
    QVERIFY(tree.valid());
    // A null selfCgroup leaves proc/self/cgroup unwritten, while an empty but non-null one would
    // still create the file.
    if (!selfCgroup.isNull())
        QVERIFY(tree.write("proc/self/cgroup", selfCgroup));
    // This process's figure of 10 * 1024 shows as 10 MiB, and it appears only when the processes
    // are read.
    QVERIFY(tree.write(process("100", "processes", kUser, 10 * 1024)));
    if (!manager.isEmpty()) {
        // One unit under the manager. Without memory figures only cgroup.procs is written, so the
        // folder exists but has no memory.current. The figure has no trailing newline.
        const QString unit = "sys/fs/cgroup" + manager + "/pipewire.service/";
        QVERIFY(tree.write(unit + (memoryFigures ? "memory.current" : "cgroup.procs"),
                           QByteArray::number(20 * MiB)));
    }
    LinuxMemoryHolders holders(tree.root(), kUser, kApplicationFolders);

    const HolderList list = holders.largest(5);

    QCOMPARE(shown(list, MiB),
             expected == "units" ? QStringList{"pipewire 20"} : QStringList{"processes 10"});
}

// An empty root, with no cgroup file, manager or processes, gives an empty list and an unreadable
// count of 0.
void TestLinuxMemoryHolders::nothingToRead() {
    Tree tree;
    QVERIFY(tree.valid());
    LinuxMemoryHolders holders(tree.root(), kUser, kApplicationFolders);

    const HolderList list = holders.largest(5);

    QVERIFY(list.largest.empty());
    QCOMPARE(list.unreadable, 0);
}

QTEST_GUILESS_MAIN(TestLinuxMemoryHolders)
#include "tst_LinuxMemoryHolders.moc"
