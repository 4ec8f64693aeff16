/*
 * Tests two free functions: languageDirection, which picks a layout direction for a language from
 * its list of texts, and fillArguments, which replaces numbered %n placeholders with arguments.
 * For right-to-left text, fillArguments also wraps each argument in U+2068 FIRST STRONG ISOLATE
 * and U+2069 POP DIRECTIONAL ISOLATE. Each _data slot pairs inputs with the expected result, and
 * the test slot fetches a row and compares.
 */
#include "TextDirection.h"

#include <QTest>

using namespace tavlin;

// Lets QTest data columns hold a Qt::LayoutDirection.
Q_DECLARE_METATYPE(Qt::LayoutDirection)

/// The direction of a language, decided from its texts.
class TestTextDirection : public QObject {
    Q_OBJECT
private slots:
    // The rows expect each text to count by its first strong letter, with the side that has more
    // texts winning and a tie or no strong letter giving left to right.
    void languageDirection_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Qt::LayoutDirection>("expected");

        // The & accelerator mark has no direction of its own, so the Arabic letter after it
        // decides.
        QTest::newRow("Arabic") << QStringList{QStringLiteral("تفاصيل الذاكرة"),
                                               QStringLiteral("التحسين"), QStringLiteral("&إغلاق")}
                                << Qt::RightToLeft;
        QTest::newRow("Hebrew") << QStringList{QStringLiteral("פרטי זיכרון"),
                                               QStringLiteral("אופטימיזציה"),
                                               QStringLiteral("&סגור")}
                                << Qt::RightToLeft;
        QTest::newRow("Persian") << QStringList{QStringLiteral("جزئیات حافظه"),
                                                QStringLiteral("بهینه‌سازی"),
                                                QStringLiteral("پیکربندی")}
                                 << Qt::RightToLeft;
        // Digits, placeholders and signs have no direction: the first letter decides.
        QTest::newRow("Arabic after digits and placeholders")
            << QStringList{QStringLiteral("%1 ميغابايت"), QStringLiteral("100 % تحميل"),
                           QStringLiteral("(192) تعذر تغيير اللغة")}
            << Qt::RightToLeft;
        // An Arabic file keeps its author, version, folder name and a unit in Latin letters,
        // and unused lines hold a dash.
        QTest::newRow("Arabic with a few Latin lines")
            << QStringList{QStringLiteral("Tavlin developers"),
                           QStringLiteral("1.0"),
                           QStringLiteral("العربية"),
                           QStringLiteral("Arabic"),
                           QStringLiteral("-"),
                           QStringLiteral("-"),
                           QStringLiteral("MB"),
                           QStringLiteral("تفاصيل الذاكرة"),
                           QStringLiteral("التحسين"),
                           QStringLiteral("الإعدادات"),
                           QStringLiteral("الذاكرة المتاحة")}
            << Qt::RightToLeft;
        // A line that begins with a Latin word counts as left to right, whatever follows.
        QTest::newRow("Latin words before Hebrew")
            << QStringList{QStringLiteral("Windows הפעלה"), QStringLiteral("Tavlin גרסה"),
                           QStringLiteral("זיכרון")}
            << Qt::LeftToRight;
        // Two left-to-right texts outweigh one right-to-left text.
        QTest::newRow("Latin with one Arabic name")
            << QStringList{QStringLiteral("Memory load"), QStringLiteral("&Go!"),
                           QStringLiteral("العربية")}
            << Qt::LeftToRight;
        QTest::newRow("Latin only")
            << QStringList{QStringLiteral("Memory details"), QStringLiteral("Optimisation")}
            << Qt::LeftToRight;
        // Left-to-right scripts other than Latin count the same as Latin.
        QTest::newRow("Greek, Cyrillic, Japanese")
            << QStringList{QStringLiteral("Λεπτομέρειες μνήμης"), QStringLiteral("Память"),
                           QStringLiteral("メモリの詳細")}
            << Qt::LeftToRight;
        // One text each way is a tie, which gives left to right.
        QTest::newRow("as many each way")
            << QStringList{QStringLiteral("Memory"), QStringLiteral("الذاكرة")} << Qt::LeftToRight;
        // None of these has a strong letter; the Arabic percent sign is a neutral sign too.
        QTest::newRow("no strong character")
            << QStringList{QStringLiteral("-"), QStringLiteral("%1"), QStringLiteral("100"),
                           QStringLiteral(" "), QStringLiteral("٪")}
            << Qt::LeftToRight;
        // An empty list gives left to right.
        QTest::newRow("empty") << QStringList{} << Qt::LeftToRight;
    }

    void languageDirection() {
        QFETCH(QStringList, texts);
        QFETCH(Qt::LayoutDirection, expected);
        QCOMPARE(tavlin::languageDirection(texts), expected);
    }

    // Each row gives a pattern, its arguments, the direction and the expected text.
    void fillArguments_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("expected");

        // The path mixes digits, slashes and an @, which could reorder inside right-to-left text
        // if it were not isolated.
        const QString path = QStringLiteral("/user.slice/user-1000.slice/user@1000.service");
        // In a right-to-left language each argument sits between U+2068 and U+2069.
        QTest::newRow("right to left: a path")
            << QStringLiteral("השיטה: הליבה מפנה זיכרון מ־%1") << QStringList{path}
            << Qt::RightToLeft
            << QStringLiteral("השיטה: הליבה מפנה זיכרון מ־\u2068%1\u2069").arg(path);
        // Arguments are placed by number, not by order in the text: %2 gets "87 %" and %1 gets
        // "1,024", each wrapped on its own.
        QTest::newRow("right to left: numbers in a translator's order")
            << QStringLiteral("حرّرت النواة %2 من %1 م.ب.")
            << QStringList{QStringLiteral("1,024"), QStringLiteral("87 %")} << Qt::RightToLeft
            << QStringLiteral("حرّرت النواة \u206887 %\u2069 من \u20681,024\u2069 م.ب.");
        // Left to right adds no marks, and signs such as ·, → and % pass through unchanged.
        QTest::newRow("left to right: nothing added")
            << QStringLiteral("Freed %1 MB · memory load %2 % → %3 %")
            << QStringList{QStringLiteral("1,024"), QStringLiteral("80"), QStringLiteral("45")}
            << Qt::LeftToRight << QStringLiteral("Freed 1,024 MB · memory load 80 % → 45 %");
        // An argument is never read as a pattern: a group named "%2" stays "%2".
        QTest::newRow("an argument that holds a placeholder")
            << QStringLiteral("from %1 to %2")
            << QStringList{QStringLiteral("a%2b"), QStringLiteral("c")} << Qt::LeftToRight
            << QStringLiteral("from a%2b to c");
        // %2 has no argument, so it stays as written, and a % not followed by a digit stays too;
        // only the argument that is filled gets wrapped.
        QTest::newRow("a placeholder without its argument, a lone percent sign")
            << QStringLiteral("%1 of %2 at 5 %") << QStringList{QStringLiteral("7")}
            << Qt::RightToLeft << QStringLiteral("\u20687\u2069 of %2 at 5 %");
        // %10 is read as one two-digit placeholder and takes the tenth argument, "j", not %1
        // followed by a 0.
        QTest::newRow("two digits")
            << QStringLiteral("%10 and %1")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                           QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i"),
                           QStringLiteral("j")}
            << Qt::LeftToRight << QStringLiteral("j and a");
    }

    void fillArguments() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, arguments);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, expected);
        QCOMPARE(tavlin::fillArguments(pattern, arguments, direction), expected);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestTextDirection)
#include "test_text_direction.moc"
