/*
 * Tests applyManagedOom, which folds the ManagedOOM settings of the user's units (swap, pressure,
 * pressure limit, duration in µs) into OomdLimits. It also tests how often LinuxOomGuards calls
 * its injected function to ask for those settings. Starting from a default OomdLimits, the
 * expectations show a pressure limit of 60 % for 30 s and a swap limit of 90 %, which the units do
 * not change. The function is called only while a systemd-oomd process is seen, and one answer
 * serves UnitLooks looks.
 */
#include "LinuxOomGuards.h"
#include "ManagedOom.h"

#include "HolderTrees.h"

#include <QtTest>

#include <limits>

using tavlin::LinuxOomGuards;
using tavlin::OomdLimits;
using tavlin::UnitOomSettings;
using namespace tavlin::test;

Q_DECLARE_METATYPE(std::vector<UnitOomSettings>)

namespace {

// The pressure limit is a fraction of kAll, so kAll / 2 is about 50 %. A limit of 0 keeps the
// configuration's percentage.
constexpr std::uint32_t kAll = std::numeric_limits<std::uint32_t>::max();
// A duration of kUnset keeps the configuration's 30 s.
constexpr std::uint64_t kUnset = std::numeric_limits<std::uint64_t>::max();

} // namespace

/// Which of the user's units systemd-oomd acts on, and with which limits, from the service
/// manager's ManagedOOM properties; and how often LinuxOomGuards asks for them.
class TestManagedOom : public QObject {
    Q_OBJECT

private slots:
    void settingsOfTheUnits_data();
    void settingsOfTheUnits();
    void askedOnlyWhileOomdRunsAndNotAtEveryLook();
};

void TestManagedOom::settingsOfTheUnits_data() {
    QTest::addColumn<std::vector<UnitOomSettings>>("units");
    QTest::addColumn<bool>("swapManaged");
    QTest::addColumn<bool>("pressureManaged");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("duration");

    // The configuration's values before the units: 60 % for 30 s.
    QTest::newRow("no unit asks") << std::vector<UnitOomSettings>{{"auto", "auto", 0, {}},
                                                                  {"auto", "auto", 0, {}}}
                                  << false << false << 60.0 << 30.0;
    QTest::newRow("the manager has none of the units")
        << std::vector<UnitOomSettings>{} << false << false << 60.0 << 30.0;
    // Fedora's defaults: the root slice for swap, the user's manager for pressure at 50 %.
    QTest::newRow("swap on the root slice, pressure on the user's manager")
        << std::vector<UnitOomSettings>{{"kill", "auto", 0, {}},
                                        {"auto", "auto", 0, {}},
                                        {"auto", "kill", kAll / 2, {}}}
        << true << true << 50.0 << 30.0;
    QTest::newRow("pressure with the configuration's limit")
        << std::vector<UnitOomSettings>{{"auto", "kill", 0, kUnset}} << false << true << 60.0
        << 30.0;
    // The limits are 80 % for 10 s, 20 % for 20 s and 30 % for 5 s. The lowest, 20 %, wins and
    // brings its own 20 s.
    QTest::newRow("the lowest limit counts, with its own duration")
        << std::vector<UnitOomSettings>{{"auto", "kill", kAll / 5 * 4, 10'000'000},
                                        {"auto", "kill", kAll / 5, 20'000'000},
                                        {"auto", "kill", kAll / 10 * 3, 5'000'000}}
        << false << true << 20.0 << 20.0;
}

void TestManagedOom::settingsOfTheUnits() {
    QFETCH(std::vector<UnitOomSettings>, units);
    QFETCH(bool, swapManaged);
    QFETCH(bool, pressureManaged);
    QFETCH(double, pressure);
    QFETCH(double, duration);
    OomdLimits limits;
    tavlin::applyManagedOom(units, limits);
    QCOMPARE(limits.swapManaged, swapManaged);
    QCOMPARE(limits.pressureManaged, pressureManaged);
    // kAll / 2 is 2147483647, slightly under 50 %, so the percentages are compared rounded to
    // hundredths.
    QCOMPARE(qRound(limits.pressurePercent * 100), qRound(pressure * 100));
    QCOMPARE(limits.pressureDurationSeconds, duration);
    QCOMPARE(limits.swapUsedPercent, 90.0);
}

void TestManagedOom::askedOnlyWhileOomdRunsAndNotAtEveryLook() {
    Tree tree;
    QVERIFY(tree.valid());
    QVERIFY(tree.write("proc/1/comm", "systemd\n"));
    int asked = 0;
    std::optional<std::vector<UnitOomSettings>> answer;
    // The lambda counts each call and returns the current answer; nullopt stands for a manager
    // that did not reply.
    LinuxOomGuards guards(tree.root(), [&] {
        ++asked;
        return answer;
    });

    // Without systemd-oomd the manager is not asked.
    guards.look();
    // Only systemd runs as pid 1, and there is no systemd-oomd process yet.
    QCOMPARE(asked, 0);

    QVERIFY(tree.write("proc/700/comm", "systemd-oomd\n"));
    answer = std::vector<UnitOomSettings>{{"kill", "auto", 0, {}}};
    auto found = guards.look();
    QCOMPARE(asked, 1);
    QVERIFY(found.oomd && found.oomd->swapManaged && !found.oomd->pressureManaged);

    // The answer holds for the looks after it; the next asking finds what changed.
    answer = std::vector<UnitOomSettings>{{"auto", "kill", 0, {}}};
    // The looks from 2 up to UnitLooks reuse the first answer, so the changed answer is not seen
    // yet and swap stays managed.
    for (int look = 1; look < LinuxOomGuards::UnitLooks; ++look) {
        found = guards.look();
        QVERIFY(found.oomd && found.oomd->swapManaged);
    }
    QCOMPARE(asked, 1);
    // Look UnitLooks + 1 asks again and picks up the pressure-only answer.
    found = guards.look();
    QCOMPARE(asked, 2);
    QVERIFY(found.oomd && !found.oomd->swapManaged && found.oomd->pressureManaged);

    // A manager that does not answer leaves oomd acting on everything.
    answer.reset();
    // The first of these looks makes the third call. Its missing answer marks both swap and
    // pressure as managed, and that state lasts through the remaining looks.
    for (int look = 0; look < LinuxOomGuards::UnitLooks; ++look)
        found = guards.look();
    QCOMPARE(asked, 3);
    QVERIFY(found.oomd && found.oomd->swapManaged && found.oomd->pressureManaged);
}

QTEST_APPLESS_MAIN(TestManagedOom)
#include "tst_ManagedOom.moc"
