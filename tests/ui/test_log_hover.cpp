/*
 * Tests the tracker that turns a pointer's height over the log list into an entry index and
 * reports when the list's tooltip must change. Each pointerMoved call gets the index of the top
 * visible entry, the pointer's y, the item height and the entries. It returns that entry's text
 * when the index differs from the remembered one, an empty string when the index lies past the
 * last entry, and nothing when the index is unchanged. The index starts at 0.
 */
#include "LogHover.h"

#include <QTest>

using namespace tavlin;

namespace {
// Four entries, so indices 0 to 3 hold text and index 4 onwards lies past the end.
const QStringList kEntries = {QStringLiteral("entry 0"), QStringLiteral("entry 1"),
                              QStringLiteral("entry 2"), QStringLiteral("entry 3")};
// With this height, y = 2 * 13 + 1 = 27 divides to index 2, and y = 52 divides to index 4.
constexpr int kItemHeight = 13;
} // namespace

class TestLogHover : public QObject {
    Q_OBJECT
private slots:
    void firstEntryBeforeAnyOtherSetsNothing() {
        LogHover hover;
        QCOMPARE(hover.hoveredIndex(), 0);
        // y = 5 gives 5 / 13 = 0, the index the tracker starts with, so nothing is reported and
        // the index stays 0.
        QCOMPARE(hover.pointerMoved(0, 5, kItemHeight, kEntries), std::nullopt);
        QCOMPARE(hover.hoveredIndex(), 0);
    }

    void entryUnderPointerGivesItsFullText() {
        LogHover hover;
        // y = 27 gives 27 / 13 = 2, which differs from 0, so entry 2's text comes back and becomes
        // the hovered index.
        QCOMPARE(hover.pointerMoved(0, 2 * kItemHeight + 1, kItemHeight, kEntries),
                 std::optional<QString>(QStringLiteral("entry 2")));
        QCOMPARE(hover.hoveredIndex(), 2);
        // Back to entry 0, which now differs from the hovered entry.
        QCOMPARE(hover.pointerMoved(0, 0, kItemHeight, kEntries),
                 std::optional<QString>(QStringLiteral("entry 0")));
    }

    void movingWithinOneEntryDoesNotSetAgain() {
        LogHover hover;
        // y = 13 gives index 1. The next two calls give 25 / 13 = 1 and a rounded 19.4 = 19, so 19
        // / 13 = 1: both are the same entry and report nothing.
        QVERIFY(hover.pointerMoved(0, kItemHeight, kItemHeight, kEntries));
        QCOMPARE(hover.pointerMoved(0, 2 * kItemHeight - 1, kItemHeight, kEntries), std::nullopt);
        QCOMPARE(hover.pointerMoved(0, kItemHeight + 6.4, kItemHeight, kEntries), std::nullopt);
    }

    void pastTheLastEntryClears() {
        LogHover hover;
        // y = 39 gives entry 3. The next move to y = 52 gives index 4, past the four entries, so
        // an empty text clears the tooltip and index 4 is remembered.
        QVERIFY(hover.pointerMoved(0, 3 * kItemHeight, kItemHeight, kEntries));
        QCOMPARE(hover.pointerMoved(0, 4 * kItemHeight, kItemHeight, kEntries),
                 std::optional<QString>(QString()));
        QCOMPARE(hover.hoveredIndex(), 4);
        // Further below it is still no entry, but another index: cleared again.
        QCOMPARE(hover.pointerMoved(0, 9 * kItemHeight, kItemHeight, kEntries),
                 std::optional<QString>(QString()));
    }

    void emptyLogClears() {
        LogHover hover;
        // With no entries, y = 40 gives index 3, which differs from 0 and lies past the end, so
        // the tooltip is cleared.
        QCOMPARE(hover.pointerMoved(0, 40, kItemHeight, {}), std::optional<QString>(QString()));
    }

    void afterScrollingTheTopIndexCounts() {
        LogHover hover;
        // Entry 0 on screen is entry 2 of the log.
        QCOMPARE(hover.pointerMoved(2, 1, kItemHeight, kEntries),
                 std::optional<QString>(QStringLiteral("entry 2")));
        QCOMPARE(hover.pointerMoved(2, kItemHeight, kItemHeight, kEntries),
                 std::optional<QString>(QStringLiteral("entry 3")));
    }

    void pointerPositionIsRoundedBeforeDividing() {
        LogHover hover;
        // 12.6 rounds to 13, which is the first pixel of entry 1.
        QCOMPARE(hover.pointerMoved(0, 12.6, kItemHeight, kEntries),
                 std::optional<QString>(QStringLiteral("entry 1")));
        // y = 12.4 rounds down to 12, and 12 / 13 = 0. This differs from the index 1 just set, so
        // entry 0 is reported.
        QCOMPARE(hover.pointerMoved(0, 12.4, kItemHeight, kEntries),
                 std::optional<QString>(QStringLiteral("entry 0")));
    }

    void unknownItemHeightDecidesNothing() {
        LogHover hover;
        // An item height of 0 gives no result and leaves the hovered index at its start value.
        QCOMPARE(hover.pointerMoved(0, 30, 0, kEntries), std::nullopt);
        QCOMPARE(hover.hoveredIndex(), 0);
    }
};

QTEST_MAIN(TestLogHover)
#include "test_log_hover.moc"
