#include "TextDirection.h"

#include <QTest>

using namespace tavlin;

Q_DECLARE_METATYPE(Qt::LayoutDirection)

/// The direction of a language, decided from its texts.
class TestTextDirection : public QObject {
    Q_OBJECT
private slots:
    void languageDirection_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Qt::LayoutDirection>("expected");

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
        QTest::newRow("Latin with one Arabic name")
            << QStringList{QStringLiteral("Memory load"), QStringLiteral("&Go!"),
                           QStringLiteral("العربية")}
            << Qt::LeftToRight;
        QTest::newRow("Latin only")
            << QStringList{QStringLiteral("Memory details"), QStringLiteral("Optimisation")}
            << Qt::LeftToRight;
        QTest::newRow("Greek, Cyrillic, Japanese")
            << QStringList{QStringLiteral("Λεπτομέρειες μνήμης"), QStringLiteral("Память"),
                           QStringLiteral("メモリの詳細")}
            << Qt::LeftToRight;
        QTest::newRow("as many each way")
            << QStringList{QStringLiteral("Memory"), QStringLiteral("الذاكرة")} << Qt::LeftToRight;
        QTest::newRow("no strong character")
            << QStringList{QStringLiteral("-"), QStringLiteral("%1"), QStringLiteral("100"),
                           QStringLiteral(" "), QStringLiteral("٪")}
            << Qt::LeftToRight;
        QTest::newRow("empty") << QStringList{} << Qt::LeftToRight;
    }

    void languageDirection() {
        QFETCH(QStringList, texts);
        QFETCH(Qt::LayoutDirection, expected);
        QCOMPARE(tavlin::languageDirection(texts), expected);
    }
};

QTEST_APPLESS_MAIN(TestTextDirection)
#include "test_text_direction.moc"
