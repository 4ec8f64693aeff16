// The whole program tells of the programs that the system ended when memory ran out, from the
// end of its start-up on.

#include "AppFixture.h"

#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

class TestAppKills : public QObject {
    Q_OBJECT
private slots:
    void killsAreLoggedAfterTheStartUp() {
        AppInFolder a;
        // The lines of the notices, past the end of the fixture's language.
        QByteArray language = languageFile("en", "English");
        for (int n = kLanguageLines; n < KillWatch::EndedLine; ++n)
            language += "en line " + QByteArray::number(n) + "\r\n";
        language += "ended %1\r\n";
        QVERIFY(writeFile(a.dir.filePath("LANGUAGE.DRV"), language));
        const std::string manager = "/user.slice/user-1000.slice/user@1000.service";
        a.fake.oomKills->setCount(OomKillCount{manager, 3});
        // Nothing listens before the start-up.
        QVERIFY(!a.fake.oomKills->report(manager + "/app.slice/early.scope"));
        QVERIFY(!a.app->killWatch());

        a.app->start();
        QVERIFY(a.app->killWatch());
        QVERIFY(a.app->killWatch()->watching());
        const QStringList header = a.app->log().entries();
        QVERIFY(!header.isEmpty());

        a.fake.oomKills->setCount(OomKillCount{manager, 4});
        a.app->killWatch()->look();
        QVERIFY(a.fake.oomKills->report(manager + "/app.slice/app-firefox-1.scope"));
        QCOMPARE(a.app->log().entries(),
                 header + (QStringList{"ended user@1000.service", "ended app-firefox-1.scope"}));
    }
};

QTEST_MAIN(TestAppKills)
#include "test_app_kills.moc"
