/*
 * Checks, one argument list at a time, how CommandLine::read turns the program's arguments into an
 * action, an exit status, an optional size in MB, the cost and json flags and a text to print.
 * Each test method puts a program name in front of its row's arguments, since read takes the whole
 * list with the program's own name first, and then asks the result's accessors. A refusal ends
 * with status 2 and a message, while a plain run leaves the text empty. The last pair asks
 * mayHoldQtOptions whether a list may still carry options that belong to Qt.
 */
#include "CommandLine.h"

#include <QTest>

using namespace tavlin;

// Each slot pair follows QtTest's data-driven form: the _data slot adds columns and rows, and its
// namesake runs once per row, reading the columns with QFETCH in the order they were added.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QStringList>("textHas");

        // The version comes from the build's TAVLIN_PROJECT_VERSION macro, joined to the literal
        // at compile time, so the expected line moves with the build.
        const QStringList version{QStringLiteral("Tavlin " TAVLIN_PROJECT_VERSION "\n")};
        // The help must name Qt's -platform option as well as the program's own options, --json
        // among them.
        const QStringList help{QStringLiteral("Usage: tavlin [options]\n"),
                               QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
                               QStringLiteral("-platform"), QStringLiteral("--json")};
        // No arguments at all means a plain run with status 0; read() also checks that such a run
        // prints nothing.
        QTest::newRow("nothing") << QStringList{} << CommandLine::Action::Run << 0 << QStringList{};
        QTest::newRow("--help") << QStringList{"--help"} << CommandLine::Action::ShowHelp << 0
                                << help;
        QTest::newRow("-h") << QStringList{"-h"} << CommandLine::Action::ShowHelp << 0 << help;
        QTest::newRow("--version")
            << QStringList{"--version"} << CommandLine::Action::ShowVersion << 0 << version;
        QTest::newRow("-v") << QStringList{"-v"} << CommandLine::Action::ShowVersion << 0
                            << version;
        // Both the error and the hint name the program as "tavlin", and status 2 marks a usage
        // error.
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << CommandLine::Action::Refuse << 2
            << QStringList{"tavlin: Unknown option 'bogus'.\n",
                           "Try 'tavlin --help' for more information.\n"};
        // A Qt option that QApplication did not take out is no option of ours.
        QTest::newRow("single-dash word is one option")
            << QStringList{"-reverse"} << CommandLine::Action::Refuse << 2
            << QStringList{"Unknown option 'reverse'."};
        // Order gives no way out: a bad option after --help still turns the whole line into a
        // refusal.
        QTest::newRow("an error wins over help")
            << QStringList{"--help", "--bogus"} << CommandLine::Action::Refuse << 2
            << QStringList{"Unknown option 'bogus'."};
        // --version takes no value, so a value joined by "=" is refused rather than ignored.
        QTest::newRow("a value for --version")
            << QStringList{"--version=2"} << CommandLine::Action::Refuse << 2
            << QStringList{"tavlin: Unexpected value after '--version'."};
        QTest::newRow("positional argument")
            << QStringList{"memory"} << CommandLine::Action::Refuse << 2
            << QStringList{"tavlin: unexpected argument 'memory'.\n"};
    }

    void read() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(int, exitStatus);
        QFETCH(QStringList, textHas);
        // A full installed path stands first, so the last check can prove the text names the
        // program only as the user types it.
        arguments.prepend(QStringLiteral("/usr/libexec/tavlin/tavlin"));
        const CommandLine line = CommandLine::read(arguments);
        QCOMPARE(line.action(), action);
        QCOMPARE(line.exitStatus(), exitStatus);
        // Only a run promises an empty text; help, version and refusals all print something.
        if (action == CommandLine::Action::Run)
            QVERIFY(line.text().isEmpty());
        for (const QString& part : textHas)
            QVERIFY2(line.text().contains(part), qPrintable(line.text()));
        // The program file's folder is private to the installation; the user types "tavlin".
        QVERIFY(!line.text().contains(QStringLiteral("libexec")));
    }

    void freeAndStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<int>("mb"); // -1: none given
        QTest::addColumn<QString>("textHas");
        using A = CommandLine::Action;
        QTest::newRow("--free") << QStringList{"--free"} << A::Free << -1 << "";
        QTest::newRow("--free 64") << QStringList{"--free", "64"} << A::Free << 64 << "";
        QTest::newRow("--free 0") << QStringList{"--free", "0"} << A::Free << 0 << "";
        QTest::newRow("--free 99999999")
            << QStringList{"--free", "99999999"} << A::Free << 99999999 << "";
        QTest::newRow("--status") << QStringList{"--status"} << A::Status << -1 << "";
        // The leading dash makes "-5" an option and not a size, so the refusal names an option
        // '5'.
        QTest::newRow("--free -5")
            << QStringList{"--free", "-5"} << A::Refuse << -1 << "Unknown option '5'.";
        QTest::newRow("--free abc")
            << QStringList{"--free", "abc"} << A::Refuse << -1 << "'abc' is no size in MB";
        // Only whole numbers count as a size in MB.
        QTest::newRow("--free 1.5")
            << QStringList{"--free", "1.5"} << A::Refuse << -1 << "'1.5' is no size in MB";
        // 99999999999 is larger than the biggest int, 2147483647, so it is refused, while the
        // eight-digit 99999999 above is still taken.
        QTest::newRow("larger than a number") << QStringList{"--free", "99999999999"} << A::Refuse
                                              << -1 << "'99999999999' is no size in MB";
        // --free takes a single size; a second number is left over as a stray argument.
        QTest::newRow("two numbers")
            << QStringList{"--free", "1", "2"} << A::Refuse << -1 << "unexpected argument '2'.";
        QTest::newRow("a size without --free")
            << QStringList{"64"} << A::Refuse << -1 << "unexpected argument '64'.";
        QTest::newRow("a size for --status")
            << QStringList{"--status", "64"} << A::Refuse << -1 << "unexpected argument '64'.";
        // --free and --status are two different actions, so giving both is refused.
        QTest::newRow("both") << QStringList{"--free", "--status"} << A::Refuse << -1
                              << "cannot be given together";
    }

    void freeAndStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(int, mb);
        QFETCH(QString, textHas);
        arguments.prepend(QStringLiteral("tavlin"));
        const CommandLine line = CommandLine::read(arguments);
        QCOMPARE(line.action(), action);
        QCOMPARE(line.exitStatus(), action == CommandLine::Action::Refuse ? 2 : 0);
        // A row's -1 maps to an empty optional, and any other number to that size.
        QCOMPARE(line.freeMB(), mb < 0 ? std::nullopt : std::optional<int>(mb));
        // The rows that succeed give an empty fragment, so only refusals are checked for their
        // wording.
        QVERIFY2(line.text().contains(textHas), qPrintable(line.text()));
        // Without --cost among the arguments, cost stays off for every action.
        QVERIFY(!line.cost());
    }

    void costGoesWithFree_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<int>("mb"); // -1: none given
        using A = CommandLine::Action;
        // --cost only changes --free and may come before or after it; alone or with --status it is
        // refused.
        QTest::newRow("--free 64 --cost") << QStringList{"--free", "64", "--cost"} << A::Free << 64;
        QTest::newRow("--cost --free") << QStringList{"--cost", "--free"} << A::Free << -1;
        QTest::newRow("--cost alone") << QStringList{"--cost"} << A::Refuse << -1;
        QTest::newRow("--status --cost") << QStringList{"--status", "--cost"} << A::Refuse << -1;
    }

    void costGoesWithFree() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(int, mb);
        arguments.prepend(QStringLiteral("tavlin"));
        const CommandLine line = CommandLine::read(arguments);
        QCOMPARE(line.action(), action);
        // A refusal is checked only for the rule it names; no cost or size is asked of it.
        if (action == CommandLine::Action::Refuse) {
            QVERIFY2(line.text().contains(QLatin1String("--cost goes with --free")),
                     qPrintable(line.text()));
            return;
        }
        // On success --cost is on, and the size is whatever --free was given, or nothing.
        QVERIFY(line.cost());
        QCOMPARE(line.freeMB(), mb < 0 ? std::nullopt : std::optional<int>(mb));
    }

    void jsonGoesWithStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<bool>("json");
        using A = CommandLine::Action;
        QTest::newRow("--status") << QStringList{"--status"} << A::Status << false;
        // --json only changes --status, in either order, and is refused alone or with --free.
        QTest::newRow("--status --json") << QStringList{"--status", "--json"} << A::Status << true;
        QTest::newRow("--json --status") << QStringList{"--json", "--status"} << A::Status << true;
        QTest::newRow("--json alone") << QStringList{"--json"} << A::Refuse << false;
        QTest::newRow("--free --json") << QStringList{"--free", "--json"} << A::Refuse << false;
        QTest::newRow("--free 64 --json")
            << QStringList{"--free", "64", "--json"} << A::Refuse << false;
    }

    void jsonGoesWithStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(bool, json);
        arguments.prepend(QStringLiteral("tavlin"));
        const CommandLine line = CommandLine::read(arguments);
        QCOMPARE(line.action(), action);
        // json() is false on every refused row, even on those that gave --json.
        QCOMPARE(line.json(), json);
        if (action == CommandLine::Action::Refuse) {
            QCOMPARE(line.exitStatus(), CommandLine::UsageError);
            // The broken rule is the first line of the text and starts with the program's name.
            QVERIFY2(line.text().startsWith(QLatin1String("tavlin: --json goes with --status.\n")),
                     qPrintable(line.text()));
        }
    }

    void qtOptionsAreRecognised_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("qt");
        QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << true;
        QTest::newRow("--style=fusion") << QStringList{"--style=fusion"} << true;
        // A Qt option still counts when it comes after the program's own options.
        QTest::newRow("-reverse with ours") << QStringList{"--free", "-reverse"} << true;
        QTest::newRow("ours only") << QStringList{"--free", "abc"} << false;
        QTest::newRow("unknown") << QStringList{"--bogus"} << false;
        // The program's own name is never read as an option.
        QTest::newRow("nothing") << QStringList{} << false;
    }

    void qtOptionsAreRecognised() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, qt);
        // The program's own name is spelled as a Qt option here, so the "nothing" row proves the
        // first entry is never read as an option.
        arguments.prepend(QStringLiteral("-platform"));
        QCOMPARE(CommandLine::mayHoldQtOptions(arguments), qt);
    }
};

// The command line needs no widgets, so a QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
