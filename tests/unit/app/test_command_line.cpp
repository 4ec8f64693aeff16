#include "CommandLine.h"

#include <QTest>

using namespace tavlin;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QStringList>("textHas");

        const QStringList version{QStringLiteral("Tavlin " TAVLIN_PROJECT_VERSION "\n")};
        const QStringList help{QStringLiteral("Usage: tavlin [options]\n"),
                               QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
                               QStringLiteral("-platform")};
        QTest::newRow("nothing") << QStringList{} << CommandLine::Action::Run << 0 << QStringList{};
        QTest::newRow("--help") << QStringList{"--help"} << CommandLine::Action::ShowHelp << 0
                                << help;
        QTest::newRow("-h") << QStringList{"-h"} << CommandLine::Action::ShowHelp << 0 << help;
        QTest::newRow("--version")
            << QStringList{"--version"} << CommandLine::Action::ShowVersion << 0 << version;
        QTest::newRow("-v") << QStringList{"-v"} << CommandLine::Action::ShowVersion << 0
                            << version;
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << CommandLine::Action::Refuse << 2
            << QStringList{"tavlin: Unknown option 'bogus'.\n",
                           "Try 'tavlin --help' for more information.\n"};
        // A Qt option that QApplication did not take out is no option of ours.
        QTest::newRow("single-dash word is one option")
            << QStringList{"-reverse"} << CommandLine::Action::Refuse << 2
            << QStringList{"Unknown option 'reverse'."};
        QTest::newRow("an error wins over help")
            << QStringList{"--help", "--bogus"} << CommandLine::Action::Refuse << 2
            << QStringList{"Unknown option 'bogus'."};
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
        arguments.prepend(QStringLiteral("/usr/libexec/tavlin/tavlin"));
        const CommandLine line = CommandLine::read(arguments);
        QCOMPARE(line.action(), action);
        QCOMPARE(line.exitStatus(), exitStatus);
        if (action == CommandLine::Action::Run)
            QVERIFY(line.text().isEmpty());
        for (const QString& part : textHas)
            QVERIFY2(line.text().contains(part), qPrintable(line.text()));
        // The program file's folder is private to the installation; the user types "tavlin".
        QVERIFY(!line.text().contains(QStringLiteral("libexec")));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
