#include "LocaleScope.h"
#include "Numbers.h"

#include <QLocale>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void mask_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero is empty") << "en_US" << qint64(0) << "";
        QTest::newRow("load") << "en_US" << qint64(57) << "57";
        QTest::newRow("512 MB comma") << "en_US" << qint64(536870912) << "536,870,912";
        QTest::newRow("512 MB dot") << "de_DE" << qint64(536870912) << "536.870.912";
        QTest::newRow("negative") << "en_US" << qint64(-1048576) << "-1,048,576";
        QTest::newRow("64 GiB") << "en_US" << qint64(68719476736) << "68,719,476,736";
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
        QTest::newRow("too big for 64 bits") << "en_US"
                                             << "1e30" << false << qint64(0);
    }
    void wholeNumber() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const LocaleScope scope{QLocale(locale)};
        const auto number = readWholeNumber<qint64>(text);
        QCOMPARE(number.has_value(), ok);
        if (ok)
            QCOMPARE(*number, value);
    }

    void rangeLimits() {
        QVERIFY(!roundHalfEven(32767.6, INT16_MIN, INT16_MAX));
        QCOMPARE(*roundHalfEven(32767.4, INT16_MIN, INT16_MAX), 32767);
        QVERIFY(!roundHalfEven(9.3e18, INT64_MIN, INT64_MAX));
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
