/*
 * Tests check that tavlin::parsePressureSomeAvg10 takes the avg10 figure from the "some" line of
 * pressure text, whichever line comes first, and refuses the text when that line or field is
 * missing, unreadable, or outside 0 to 100.
 */
#include "PressureParser.h"

#include <QtTest>

// Registered so the expected optional can travel through a QTest column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestPressureParser : public QObject {
    Q_OBJECT

private slots:
    void someAvg10_data();
    void someAvg10();
};

void TestPressureParser::someAvg10_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<double>>("expected");

    // With both lines present, the some line's 3.25 is returned, not the full line's 1.50.
    QTest::newRow("both lines") << QByteArray(
                                       "some avg10=3.25 avg60=1.02 avg300=0.20 total=81234567\n"
                                       "full avg10=1.50 avg60=0.40 avg300=0.08 total=23038450\n")
                                << std::optional<double>(3.25);
    QTest::newRow("only the some line")
        << QByteArray("some avg10=12.00 avg60=4.50 avg300=1.00 total=9000000\n")
        << std::optional<double>(12.0);
    // The full line's figures are not the some line's.
    QTest::newRow("full line first") << QByteArray("full avg10=9.00 avg60=0 avg300=0 total=1\n"
                                                   "some avg10=0.50 avg60=0 avg300=0 total=2\n")
                                     << std::optional<double>(0.5);
    // A zero average is a valid reading, not a refusal.
    QTest::newRow("no pressure") << QByteArray("some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n")
                                 << std::optional<double>(0.0);
    // 100 is inside the accepted range.
    QTest::newRow("all of the time")
        << QByteArray("some avg10=100.00 avg60=99.00 avg300=90.00 total=5\n")
        << std::optional<double>(100.0);
    // The last line needs no line end.
    QTest::newRow("no line end") << QByteArray("some avg10=7.10 avg60=0.00 avg300=0.00 total=1")
                                 << std::optional<double>(7.1);

    // An empty optional marks the rows the parser must refuse.
    const std::optional<double> none;
    QTest::newRow("empty") << QByteArray() << none;
    // A full line alone is no substitute for the some line.
    QTest::newRow("only the full line")
        << QByteArray("full avg10=1.50 avg60=0.40 avg300=0.08 total=2\n") << none;
    QTest::newRow("no avg10 field") << QByteArray("some avg60=1.00 avg300=0.20 total=3\n") << none;
    QTest::newRow("word for a number")
        << QByteArray("some avg10=lots avg60=0.00 avg300=0.00 total=1\n") << none;
    // The number must end at its field's end, so "3.25%" is refused.
    QTest::newRow("junk after the number")
        << QByteArray("some avg10=3.25% avg60=0.00 avg300=0.00 total=1\n") << none;
    // Negative values are refused.
    QTest::newRow("negative") << QByteArray("some avg10=-1.00 avg60=0 avg300=0 total=1\n") << none;
    // Anything above 100 is refused, even 100.01.
    QTest::newRow("above 100") << QByteArray("some avg10=100.01 avg60=0 avg300=0 total=1\n")
                               << none;
    // nan is refused even if a float reader would accept it.
    QTest::newRow("not a number") << QByteArray("some avg10=nan avg60=0 avg300=0 total=1\n")
                                  << none;
    QTest::newRow("empty value") << QByteArray("some avg10= avg60=0 avg300=0 total=1\n") << none;
    // The first word must be exactly "some"; "something" does not count.
    QTest::newRow("prefix of another word")
        << QByteArray("something avg10=3.00 avg60=0 avg300=0 total=1\n") << none;
}

void TestPressureParser::someAvg10() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<double>, expected);

    // The optional is compared whole, so both its presence and its exact value must match.
    QCOMPARE(tavlin::parsePressureSomeAvg10(std::string_view(text.constData(), text.size())),
             expected);
}

QTEST_GUILESS_MAIN(TestPressureParser)
#include "tst_PressureParser.moc"
