// The list of the largest holders of memory is read only while someone shows it: the memory
// details on screen, or a level that puts the largest in the tray's tooltip.

#include "FakePlatform.h"
#include "HolderWatch.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavlin;

class TestHolderWatch : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyWhileShownOrAlarming_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("alarming");
        QTest::addColumn<bool>("watching");
        QTest::newRow("in the tray at the optimal level") << false << false << false;
        QTest::newRow("details on screen") << true << false << true;
        QTest::newRow("in the tray away from the optimal level") << false << true << true;
        QTest::newRow("both") << true << true << true;
    }

    void readsOnlyWhileShownOrAlarming() {
        QFETCH(bool, shown);
        QFETCH(bool, alarming);
        QFETCH(bool, watching);
        FakeMemoryHolders holders;
        holders.setList({{{"firefox", 3 << 30}, {"Terminal", 1 << 29}}, 0});
        HolderWatch watch(&holders);
        QSignalSpy changed(&watch, &HolderWatch::changed);
        watch.setShown(shown);
        watch.setAlarming(alarming);
        QCOMPARE(watch.watching(), watching);
        // What comes into view is read at once, not 5 s later; nothing is read for no one.
        QCOMPARE(holders.looks(), watching ? 1 : 0);
        QCOMPARE(changed.size(), watching ? 1 : 0);
        QCOMPARE(watch.list().largest.size(), watching ? std::size_t(2) : std::size_t(0));

        // Out of view again: the reading stops.
        watch.setShown(false);
        watch.setAlarming(false);
        QVERIFY(!watch.watching());
    }

    void keepsTheListFreshEveryFiveSeconds() {
        FakeMemoryHolders holders;
        HolderWatch watch(&holders);
        watch.setShown(true);
        QVERIFY(watch.watching());
        holders.setList({{{"firefox", 1 << 30}}, 0});
        QSignalSpy changed(&watch, &HolderWatch::changed);
        // The next look comes by itself, with no one asking.
        QVERIFY(changed.wait(HolderWatch::RefreshMs + 5000));
        QCOMPARE(watch.list().largest.front().name, std::string("firefox"));
    }

    void noListWhereTheSystemGivesNone() {
        HolderWatch watch(nullptr);
        QVERIFY(!watch.available());
        watch.setShown(true);
        watch.setAlarming(true);
        QVERIFY(!watch.watching());
        QVERIFY(!watch.largestNow());
    }

    void largestNowLooksAfresh() {
        FakeMemoryHolders holders;
        HolderWatch watch(&holders);
        QVERIFY(!watch.largestNow());
        holders.setList({{{"firefox", 3 << 30}, {"Terminal", 1 << 29}}, 0});
        const auto largest = watch.largestNow();
        QVERIFY(largest);
        QCOMPARE(largest->name, std::string("firefox"));
        QCOMPARE(holders.looks(), 2);
    }
};

QTEST_GUILESS_MAIN(TestHolderWatch)
#include "test_holder_watch.moc"
