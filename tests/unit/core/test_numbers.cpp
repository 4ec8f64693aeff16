/*
 * Checks formatMask, readNumber, readWholeNumber and roundHalfEven under a LocaleScope for each
 * locale. formatMask must give an empty text for zero and otherwise group digits by threes with
 * the locale's own separator and digits; digitGroups splits such a text so the test can check each
 * group's length. readWholeNumber must accept the locale's grouping as well as groups of three,
 * round halves to even and refuse malformed grouping or values out of range. roundHalfEven returns
 * nothing when the rounded value leaves the given range.
 */
#include "LocaleScope.h"
#include "Numbers.h"

#include <QLocale>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// A positive figure split at the locale's group separator, or nothing when a group holds
/// anything but digits.
QStringList digitGroups(const QString& text, const QLocale& locale) {
    // QChar::isDigit on UCS-4 code points accepts digits of any script, including ones outside the
    // BMP; an empty text gives one empty group, not an empty list.
    const QStringList groups = text.split(locale.groupSeparator());
    for (const QString& group : groups) {
        for (const char32_t code : group.toUcs4()) {
            if (!QChar::isDigit(code))
                return {};
        }
    }
    return groups;
}

} // namespace

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void mask_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        // Zero is shown as an empty text, while a negative value keeps its minus sign ahead of the
        // grouped digits.
        QTest::newRow("zero is empty") << "en_US" << qint64(0) << "";
        QTest::newRow("load") << "en_US" << qint64(57) << "57";
        QTest::newRow("512 MB comma") << "en_US" << qint64(536870912) << "536,870,912";
        QTest::newRow("512 MB dot") << "de_DE" << qint64(536870912) << "536.870.912";
        QTest::newRow("negative") << "en_US" << qint64(-1048576) << "-1,048,576";
        QTest::newRow("64 GiB") << "en_US" << qint64(68719476736) << "68,719,476,736";
        // The largest qint64 must format without overflow.
        QTest::newRow("int64 max")
            << "en_US" << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775,807";
    }
    void mask() {
        QFETCH(QString, locale);
        QFETCH(qint64, value);
        QFETCH(QString, text);
        const LocaleScope scope{QLocale(locale)};
        QCOMPARE(formatMask(value), text);
    }

    void maskInEveryLocale_data() {
        QTest::addColumn<QLocale>("locale");
        const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                      QLocale::AnyTerritory);
        for (const QLocale& locale : locales)
            QTest::newRow(qPrintable(locale.name())) << locale;
    }

    // Groups of three with the locale's separator, whatever grouping the locale itself uses,
    // and the program reads each figure back as the same number.
    void maskInEveryLocale() {
        QFETCH(QLocale, locale);
        const test::LocaleScope scope(locale);
        // The same locale without group separators gives the plain digit string that the joined
        // groups must equal.
        QLocale ungrouped = locale;
        ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
        QCOMPARE(formatMask(0), QString());
        const qint64 values[] = {999,
                                 1000,
                                 65536,
                                 1234567,
                                 53687091200,
                                 9007199254740993,
                                 std::numeric_limits<qint64>::max()};
        for (const qint64 value : values) {
            const QString text = formatMask(value);
            const QString plain = ungrouped.toString(value);
            const QStringList groups = digitGroups(text, locale);
            QVERIFY2(!groups.isEmpty(), qPrintable(text));
            QCOMPARE(groups.join(QString()), plain);
            // Lengths are counted in code points, not UTF-16 units, so digits outside the BMP
            // still count as one each.
            QVERIFY2(groups.first().toUcs4().size() >= 1 && groups.first().toUcs4().size() <= 3,
                     qPrintable(text));
            for (qsizetype i = 1; i < groups.size(); ++i)
                QVERIFY2(groups.at(i).toUcs4().size() == 3, qPrintable(text));
            // (digits + 2) / 3 rounds the digit count up to whole groups: 1234567 has 7 digits,
            // and (7 + 2) / 3 gives 3 groups.
            QCOMPARE(groups.size(), (QString::number(value).size() + 2) / 3);

            const auto number = readNumber(text);
            QVERIFY2(number.has_value(), qPrintable(text));
            // readNumber gives a double, so the value is converted to double on the other side as
            // well.
            QCOMPARE(*number, static_cast<double>(value));
        }
    }

    void wholeNumber_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "en_US"
                               << "256" << true << qint64(256);
        QTest::newRow("leading zeros") << "en_US"
                                       << "0256" << true << qint64(256);
        QTest::newRow("blanks") << "en_US"
                                << "  30 " << true << qint64(30);
        // Halves round to even: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2.
        QTest::newRow("half down to even") << "en_US"
                                           << "2.5" << true << qint64(2);
        QTest::newRow("half up to even") << "en_US"
                                         << "3.5" << true << qint64(4);
        QTest::newRow("one and a half") << "en_US"
                                        << "1.5" << true << qint64(2);
        QTest::newRow("comma decimal") << "de_DE"
                                       << "2,5" << true << qint64(2);
        QTest::newRow("negative") << "en_US"
                                  << "-3" << true << qint64(-3);
        QTest::newRow("grouped") << "en_US"
                                 << "1,024" << true << qint64(1024);
        QTest::newRow("empty") << "en_US"
                               << "" << false << qint64(0);
        QTest::newRow("letters") << "en_US"
                                 << "abc" << false << qint64(0);
        // 1e30 is larger than any qint64, so no value is returned.
        QTest::newRow("too big for 64 bits") << "en_US"
                                             << "1e30" << false << qint64(0);
        // The locale's own grouping is read as well as grouping by threes.
        QTest::newRow("Indian grouping") << "en_IN"
                                         << "12,34,567" << true << qint64(1234567);
        QTest::newRow("threes in India") << "en_IN"
                                         << "1,234,567" << true << qint64(1234567);
        QTest::newRow("four digits grouped") << "es_ES"
                                             << "1.024" << true << qint64(1024);
        QTest::newRow("grouped with decimals") << "es_ES"
                                               << "1.024,5" << true << qint64(1024);
        // In Spanish the dot groups digits, so a final group of only two digits is refused rather
        // than read as a decimal.
        QTest::newRow("group of two") << "es_ES"
                                      << "1.02" << false << qint64(0);
        QTest::newRow("first group of four") << "en_US"
                                             << "1234,567" << false << qint64(0);
        QTest::newRow("group of four") << "en_IN"
                                       << "1,0240" << false << qint64(0);
    }
    void wholeNumber() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const LocaleScope scope{QLocale(locale)};
        const auto number = readWholeNumber<qint64>(text);
        QCOMPARE(number.has_value(), ok);
        // The value is checked only when reading is expected to succeed.
        if (ok)
            QCOMPARE(*number, value);
    }

    void rangeLimits() {
        // 32767.6 rounds to 32768, one past INT16_MAX, so there is no value, while 32767.4 rounds
        // to 32767 and stays in range.
        QVERIFY(!roundHalfEven(32767.6, INT16_MIN, INT16_MAX));
        QCOMPARE(*roundHalfEven(32767.4, INT16_MIN, INT16_MAX), 32767);
        // 9.3e18 lies above INT64_MAX, which is about 9.22e18.
        QVERIFY(!roundHalfEven(9.3e18, INT64_MIN, INT64_MAX));
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
