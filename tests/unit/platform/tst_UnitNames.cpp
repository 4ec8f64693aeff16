/*
 * Tests three lookups: turning a unit name from the user's service manager into a program name
 * with candidate desktop file ids, reading the Name key of a desktop entry, and listing the XDG
 * application folders from the environment. Each lookup has a data function that lists inputs with
 * expected results and a test function that runs the lookup once per row. Unit results are
 * compared as text made by toText. The folder test changes HOME, XDG_DATA_HOME and XDG_DATA_DIRS
 * through EnvScope objects, which put the previous values back when the test function returns.
 */
#include "DesktopNames.h"
#include "UnitNames.h"

#include <QtTest>

#include <cstdlib>

using tavlin::programOfUnit;
using tavlin::UnitProgram;

// Registers the optional result type with the meta-type system, which QTest::addColumn and QFETCH
// need before it can be a column of the data table.
Q_DECLARE_METATYPE(std::optional<UnitProgram>)

namespace {

// Builds an expected result that names an application; the ids are the desktop file ids in the
// order the lookup is expected to give them.
std::optional<UnitProgram> program(const char* name, std::vector<std::string> ids = {},
                                   bool application = true) {
    return UnitProgram{name, std::move(ids), application};
}

// An expected result for a unit that names a program but no application, so it has no desktop ids
// to try.
std::optional<UnitProgram> plain(const char* name) {
    return UnitProgram{name, {}, false};
}

// Renders a result so that QCOMPARE on two strings prints both sides on a mismatch; for example
// program("firefox", {"firefox", "gnome-firefox"}) becomes "firefox app [firefox;gnome-firefox;]",
// and an empty optional becomes "none".
QByteArray toText(const std::optional<UnitProgram>& p) {
    if (!p)
        return "none";
    QByteArray text = QByteArray::fromStdString(p->name) + (p->application ? " app [" : " [");
    for (const std::string& id : p->desktopIds)
        text += QByteArray::fromStdString(id) + ";";
    return text + "]";
}

/// Sets or removes an environment variable for one scope.
class EnvScope {
public:
    // Records whether the variable was set, and its old value, before changing it. A null value
    // removes the variable, while an empty but non-null value sets it to the empty string, which
    // the "empty XDG_DATA_DIRS" row needs.
    EnvScope(const char* name, const QByteArray& value) : m_name(name) {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts the variable back as it was, or removes it if it was unset, so that one row's
    // environment never reaches the next row or test.
    ~EnvScope() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Keeps only the pointer, so the name must outlive the scope object; the callers pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

/// How units of the user's service manager name their programs, and how desktop files are
/// found and read for them.
class TestUnitNames : public QObject {
    Q_OBJECT

private slots:
    void programOfUnit_data();
    void programOfUnit();
    void desktopEntryName_data();
    void desktopEntryName();
    void applicationFolders_data();
    void applicationFolders();
};

// With a launcher field, rows expect the bare id first and then the launcher-prefixed id; without
// one, they expect the id alone.
void TestUnitNames::programOfUnit_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<std::optional<UnitProgram>>("expected");

    // The XDG scheme: app[-<launcher>]-<ApplicationID>[@<RANDOM>].service or
    // app[-<launcher>]-<ApplicationID>-<RANDOM>.scope. With a launcher, the whole middle may
    // also be the id of a desktop file.
    QTest::newRow("scope with a launcher")
        << "app-gnome-firefox-4242.scope" << program("firefox", {"firefox", "gnome-firefox"});
    // Without a launcher, the program name is the last dot-separated part of a reverse-DNS id,
    // here "Terminal".
    QTest::newRow("scope without a launcher, reverse-DNS id")
        << "app-org.gnome.Terminal-1234.scope" << program("Terminal", {"org.gnome.Terminal"});
    QTest::newRow("flatpak") << "app-flatpak-org.mozilla.firefox-1234.scope"
                             << program("firefox",
                                        {"org.mozilla.firefox", "flatpak-org.mozilla.firefox"});
    QTest::newRow("KDE, random tail in hex")
        << "app-kde-org.kde.konsole-5b3c1e9d.scope"
        << program("konsole", {"org.kde.konsole", "kde-org.kde.konsole"});
    // The instance after '@' is dropped before the fields are split, so "12345" never becomes part
    // of the id.
    QTest::newRow("service with a random instance")
        << "app-gnome-org.gnome.Evince@12345.service"
        << program("Evince", {"org.gnome.Evince", "gnome-org.gnome.Evince"});
    QTest::newRow("service without instance")
        << "app-org.kde.amarok.service" << program("amarok", {"org.kde.amarok"});
    // An instance that is a word, not a number, is dropped in the same way.
    QTest::newRow("autostart service") << "app-org.kde.kalendarac@autostart.service"
                                       << program("kalendarac", {"org.kde.kalendarac"});
    // A trailing "desktop" part is skipped when the name is taken, giving "telegram", but the ids
    // keep it whole.
    QTest::newRow("an id ending in .desktop")
        << "app-flatpak-org.telegram.desktop@777.service"
        << program("telegram", {"org.telegram.desktop", "flatpak-org.telegram.desktop"});
    // A slice has no random tail, so its last field is part of the id.
    QTest::newRow("application slice")
        << "app-org.gnome.Terminal.slice" << program("Terminal", {"org.gnome.Terminal"});

    // '-' inside a field is escaped, so fields split before the escaping is undone.
    QTest::newRow("escaped dash in the id")
        << "app-gnome-firefox\\x2desr-4242.scope"
        << program("firefox-esr", {"firefox-esr", "gnome-firefox-esr"});
    // Each "\x2d" becomes '-' only after the fields are split, so the escaped dashes stay inside
    // one field.
    QTest::newRow("escaped dash in a reverse-DNS id")
        << "app-gnome-org.gnome.Evolution\\x2dalarm\\x2dnotify-2041.scope"
        << program("Evolution-alarm-notify",
                   {"org.gnome.Evolution-alarm-notify", "gnome-org.gnome.Evolution-alarm-notify"});
    // An unescaped dash splits the id; the rows expect the last field to be taken as the random
    // tail and the middle fields to be joined back with '-'.
    QTest::newRow("an id with a dash that was not escaped")
        << "app-gnome-firefox-esr-4242.scope"
        << program("firefox-esr", {"firefox-esr", "gnome-firefox-esr"});

    // Snap names follow snap.<snap>.<app>-<uuid>.scope; the expected desktop id joins snap and app
    // with '_', and the name comes from the snap part.
    QTest::newRow("snap") << "snap.firefox.firefox-2c1e9f8a-4b7d-4e0a-9d3f-0123456789ab.scope"
                          << program("firefox", {"firefox_firefox"});
    // The name is "libreoffice", from the snap part, even though the app part is "writer".
    QTest::newRow("snap with an application of another name")
        << "snap.libreoffice.writer-2c1e9f8a-4b7d-4e0a-9d3f-0123456789ab.scope"
        << program("libreoffice", {"libreoffice_writer"});

    // The bus address ":1.2" after "dbus-" is dropped; the remaining reverse-DNS id gives the name
    // "Nautilus".
    QTest::newRow("D-Bus activated service")
        << "dbus-:1.2-org.gnome.Nautilus@0.service" << program("Nautilus", {"org.gnome.Nautilus"});
    // The same D-Bus unit escaped inside an application slice must give the same result as the
    // unescaped service.
    QTest::newRow("application slice of a D-Bus activated service")
        << "app-dbus\\x2d:1.2\\x2dorg.gnome.Nautilus.slice"
        << program("Nautilus", {"org.gnome.Nautilus"});

    // Units outside the app- scheme keep their whole unescaped base name as the program and get no
    // ids.
    QTest::newRow("service") << "pipewire.service" << plain("pipewire");
    QTest::newRow("escaped service")
        << "xdg-desktop-portal\\x2dgtk.service" << plain("xdg-desktop-portal-gtk");
    // A template instance after '@' is dropped, leaving "org.gnome.Shell" unsplit.
    QTest::newRow("template instance")
        << "org.gnome.Shell@wayland.service" << plain("org.gnome.Shell");
    // The trailing uuid of a scope is dropped, leaving "vte-spawn".
    QTest::newRow("scope with a uuid")
        << "vte-spawn-2c1e9f8a-4b7d-4e0a-9d3f-0123456789ab.scope" << plain("vte-spawn");
    QTest::newRow("scope with a random field") << "run-r3f2a9c.scope" << plain("run");
    // A single field is kept even though scopes normally end in a random field.
    QTest::newRow("scope whose last field is a word") << "init.scope" << plain("init");
    QTest::newRow("slice") << "app.slice" << plain("app");
    // An empty id after "app-" names no application, so the expected result falls back to a plain
    // program.
    QTest::newRow("app- alone names no application") << "app-.scope" << plain("app-");
    QTest::newRow("empty field") << "app--1.scope" << plain("app-");

    // Units without a scope, service or slice suffix, and a bare suffix, give no result at all.
    QTest::newRow("no unit") << "cgroup.procs" << std::optional<UnitProgram>();
    QTest::newRow("a target is no group") << "default.target" << std::optional<UnitProgram>();
    QTest::newRow("suffix alone") << ".service" << std::optional<UnitProgram>();
}

void TestUnitNames::programOfUnit() {
    QFETCH(QString, unit);
    QFETCH(std::optional<UnitProgram>, expected);

    const auto program = tavlin::programOfUnit(unit.toStdString());

    QCOMPARE(toText(program), toText(expected));
}

// A null expected string means the parse must return no name; an empty but non-null string never
// occurs in these rows.
void TestUnitNames::desktopEntryName_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected"); // null: none

    QTest::newRow("plain") << QByteArray("[Desktop Entry]\nType=Application\nName=Files\n")
                           << "Files";
    // The unlocalised key is chosen wherever it stands among the translations.
    QTest::newRow("translations before the unlocalised key")
        << QByteArray("[Desktop Entry]\nName[de]=Dateien\nName[fr]=Fichiers\nName=Files\n")
        << "Files";
    // Comment and blank lines are skipped, blanks around key and value are trimmed, and CR before
    // LF is dropped.
    QTest::newRow("comments, blanks around the key, CR LF")
        << QByteArray("# made by hand\r\n\r\n[Desktop Entry]\r\nName = Text Editor \r\n")
        << "Text Editor";
    // The file text is A\sB\\C: "\s" becomes a space and "\\" becomes a backslash.
    QTest::newRow("escapes") << QByteArray("[Desktop Entry]\nName=A\\sB\\\\C\n") << "A B\\C";
    QTest::newRow("UTF-8") << QByteArray("[Desktop Entry]\nName=Éditeur\n")
                           << QString::fromUtf8("Éditeur");
    // Keys must match whole: neither NameX nor GenericName counts as Name.
    QTest::newRow("a key that starts like Name")
        << QByteArray("[Desktop Entry]\nNameX=no\nGenericName=Web Browser\nName=Firefox\n")
        << "Firefox";
    // Name is read only from the [Desktop Entry] group, not from an action group that follows it.
    QTest::newRow("the name of an action is not the application's")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action new]\nName=New\n")
        << QString();
    QTest::newRow("another group first") << QByteArray("[Other]\nName=No\n") << QString();
    QTest::newRow("no group") << QByteArray("Name=Loose\n") << QString();
    QTest::newRow("empty name") << QByteArray("[Desktop Entry]\nName=\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestUnitNames::desktopEntryName() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    const auto name =
        tavlin::parseDesktopEntryName(std::string_view(text.constData(), text.size()));

    // has_value is compared with the null check first, so a wrong presence fails before the text
    // is compared.
    QCOMPARE(name.has_value(), !expected.isNull());
    if (name)
        QCOMPARE(QString::fromStdString(*name), expected);
}

// A null dataHome or dataDirs means the variable is removed for the row, not set to an empty
// string.
void TestUnitNames::applicationFolders_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("dataHome"); // null: not set
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QStringList>("expected");

    const QByteArray unset;
    // With both variables unset, the user folder is $HOME/.local/share and the system folders are
    // /usr/local/share and /usr/share, each with "applications" appended, the user folder first.
    QTest::newRow("defaults") << QByteArray("/home/ada") << unset << unset
                              << QStringList{"/home/ada/.local/share/applications",
                                             "/usr/local/share/applications",
                                             "/usr/share/applications"};
    QTest::newRow("set") << QByteArray("/home/ada") << QByteArray("/data/ada")
                         << QByteArray("/var/lib/flatpak/exports/share:/usr/share")
                         << QStringList{"/data/ada/applications",
                                        "/var/lib/flatpak/exports/share/applications",
                                        "/usr/share/applications"};
    // Relative entries are to be ignored; an empty list counts as not set.
    QTest::newRow("relative and empty entries")
        << QByteArray("/home/ada") << QByteArray("data") << QByteArray("share::/opt/share")
        << QStringList{"/home/ada/.local/share/applications", "/opt/share/applications"};
    // An empty XDG_DATA_DIRS is treated like an unset one, so the system defaults come back.
    QTest::newRow("empty XDG_DATA_DIRS")
        << QByteArray("/home/ada") << unset << QByteArray("")
        << QStringList{"/home/ada/.local/share/applications", "/usr/local/share/applications",
                       "/usr/share/applications"};
    // Without HOME and XDG_DATA_HOME there is no user folder, only the system ones.
    QTest::newRow("no home") << unset << unset << QByteArray("/usr/share")
                             << QStringList{"/usr/share/applications"};
}

void TestUnitNames::applicationFolders() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, dataDirs);
    QFETCH(QStringList, expected);
    // The three scopes are destroyed in reverse order when the function returns, restoring the
    // environment even if a QCOMPARE returns early.
    const EnvScope homeScope("HOME", home);
    const EnvScope dataHomeScope("XDG_DATA_HOME", dataHome);
    const EnvScope dataDirsScope("XDG_DATA_DIRS", dataDirs);

    QStringList folders;
    // The order of the folders is compared too, since it sets which desktop file is found first.
    for (const std::string& folder : tavlin::xdgApplicationFolders())
        folders << QString::fromStdString(folder);

    QCOMPARE(folders, expected);
}

QTEST_GUILESS_MAIN(TestUnitNames)
#include "tst_UnitNames.moc"
