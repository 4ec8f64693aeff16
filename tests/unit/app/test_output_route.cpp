#include "OutputRoute.h"

#include <QTest>

using namespace tavlin;

class TestOutputRoute : public QObject {
    Q_OBJECT
private slots:
    void choose_data() {
        QTest::addColumn<bool>("redirected");
        QTest::addColumn<bool>("parentConsole");
        QTest::addColumn<OutputRoute>("route");
        // tavlin --help typed in cmd or PowerShell.
        QTest::newRow("a console") << false << true << OutputRoute::ParentConsole;
        // Explorer, a shortcut, the Run dialog.
        QTest::newRow("no console") << false << false << OutputRoute::MessageBox;
        // tavlin --help > help.txt, or piped into another program: the caller's file or pipe.
        QTest::newRow("output to a file, in a console") << true << true << OutputRoute::Redirected;
        QTest::newRow("output to a file, no console") << true << false << OutputRoute::Redirected;
    }

    void choose() {
        QFETCH(bool, redirected);
        QFETCH(bool, parentConsole);
        QFETCH(OutputRoute, route);
        QCOMPARE(chooseOutputRoute(redirected, parentConsole), route);
    }
};

QTEST_GUILESS_MAIN(TestOutputRoute)
#include "test_output_route.moc"
