/*
 * Checks ActivityLog's header block, how clearing it resets the model, the locale-shaped timestamp
 * and the bound on stored entries. Each header check runs through verifyHeaderOnly, which takes
 * one timestamp before the call and one after, because the clock can move on to the next second
 * while the header is written. The timestamp checks run under a LocaleScope per locale, first for
 * two fixed locales against patterns and then for every locale Qt lists, at a fixed moment in a
 * zone with an unusual offset. The model tests watch the QAbstractItemModel signals with
 * QSignalSpy to count resets, insertions and removals.
 */
#include "ActivityLog.h"
#include "LocaleScope.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString kSeparator = QStringLiteral("==========================================");

/// Checks that `log` holds exactly the header block, written between `before` and `after`.
void verifyHeaderOnly(const ActivityLog& log, const QString& before, const QString& after) {
    const QStringList& entries = log.entries();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0), kSeparator);
    QCOMPARE(entries.at(1), QStringLiteral(" Tavlin " TAVLIN_PROJECT_VERSION " log"));
    const QString started = entries.at(2);
    // The start line must carry one of the two stamps taken around the call; which one depends on
    // whether a second boundary fell in between.
    QVERIFY2(started == QStringLiteral(" Started at ") + before ||
                 started == QStringLiteral(" Started at ") + after,
             qPrintable(started));
    QCOMPARE(entries.at(3), kSeparator);
}

} // namespace

class TestActivityLog : public QObject {
    Q_OBJECT
private slots:
    void separatorHas42EqualsSigns() {
        QCOMPARE(ActivityLog::separator().size(), 42);
        QCOMPARE(ActivityLog::separator(), kSeparator);
    }

    void headerOnEmptyLog() {
        ActivityLog log;
        const QString before = ActivityLog::timestamp();
        log.clearAndWriteHeader();
        verifyHeaderOnly(log, before, ActivityLog::timestamp());
    }

    void clearingDropsEverythingBeforeTheNewHeader() {
        ActivityLog log;
        log.writeHeader();
        log.append(ActivityLog::blankEntry());
        log.append(QStringLiteral("Emergency level reached"));
        QSignalSpy reset(&log, &QAbstractItemModel::modelReset);
        const QString before = ActivityLog::timestamp();
        log.clearAndWriteHeader();
        verifyHeaderOnly(log, before, ActivityLog::timestamp());
        // Clearing must come as exactly one model reset, not one removal per old row, and only the
        // four header rows are left.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(log.rowCount(), 4);
    }

    void timestampFormat_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("pattern");
        // Short date, ", ", the time with seconds and without a time zone.
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << QStringLiteral(
                                      R"(^\d{1,2}/\d{1,2}/\d{2}, \d{1,2}:\d{2}:\d{2}\s?[AP]M$)");
        // In German, day and month have two digits and the clock runs to 24 hours, so no AM or PM
        // marker is allowed.
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << QStringLiteral(R"(^\d{2}\.\d{2}\.\d{2}, \d{2}:\d{2}:\d{2}$)");
    }

    void timestampFormat() {
        QFETCH(QLocale, locale);
        QFETCH(QString, pattern);
        const LocaleScope scope{locale};
        const QString stamp = ActivityLog::timestamp();
        QVERIFY2(QRegularExpression(pattern).match(stamp).hasMatch(), qPrintable(stamp));
        // The stamp must start with today's short date followed by ", ", or with yesterday's date
        // when midnight passed between timestamp() and currentDate().
        QVERIFY(stamp.startsWith(locale.toString(QDate::currentDate(), QLocale::ShortFormat) +
                                 QStringLiteral(", ")) ||
                stamp.startsWith(locale.toString(QDate::currentDate().addDays(-1),
                                                 QLocale::ShortFormat))); // past midnight
    }

    void timestampInEveryLocale_data() {
        QTest::addColumn<QLocale>("locale");
        // Matching on any language, script and territory yields every locale Qt knows, with one
        // data row for each, named by the locale.
        const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                      QLocale::AnyTerritory);
        for (const QLocale& locale : locales)
            QTest::newRow(qPrintable(locale.name())) << locale;
    }

    // The short date, ", " and the time with hours, minutes and seconds, and nothing of the
    // time zone: no zone name or offset, and no brackets, comma or blank that held it.
    void timestampInEveryLocale() {
        QFETCH(QLocale, locale);
        // A zone whose offset and name appear in no locale's own texts.
        const QDateTime moment(QDate(2024, 11, 28), QTime(23, 47, 52),
                               QTimeZone(QByteArrayLiteral("Asia/Kathmandu")));
        QVERIFY(moment.isValid());
        const QString stamp = ActivityLog::timestamp(moment, locale);

        const QString datePart = locale.toString(moment.date(), QLocale::ShortFormat);
        QVERIFY2(stamp.startsWith(datePart + QStringLiteral(", ")), qPrintable(stamp));
        const QString time = stamp.mid(datePart.size() + 2);
        QVERIFY2(!time.isEmpty(), qPrintable(stamp));

        // Hours (on a 24- or a 12-hour clock), minutes and seconds, in this order.
        const qsizetype hour24 = time.indexOf(locale.toString(23));
        const qsizetype hour12 = time.indexOf(locale.toString(11));
        const qsizetype hour = hour24 >= 0 ? hour24 : hour12;
        QVERIFY2(hour >= 0, qPrintable(time));
        const qsizetype minutes = time.indexOf(locale.toString(47), hour + 1);
        QVERIFY2(minutes > hour, qPrintable(time));
        QVERIFY2(time.indexOf(locale.toString(52), minutes + 1) > minutes, qPrintable(time));
        // 23:47 is in the afternoon, so a 12-hour clock must show the locale's PM text, in any
        // letter case.
        if (hour24 < 0) // a 12-hour clock names the half of the day
            QVERIFY2(time.contains(locale.pmText(), Qt::CaseInsensitive), qPrintable(time));

        for (const QString& zone : {QStringLiteral("0545"), QStringLiteral("05:45"),
                                    QStringLiteral("UTC"), QStringLiteral("GMT")})
            QVERIFY2(!time.contains(zone), qPrintable(time));
        // Latin letters come only from the day period or from literal text of the format
        // ("Klock", "h", "min"): a letter that is neither is a format field left unread.
        const QStringList pieces = locale.timeFormat(QLocale::LongFormat).split(QLatin1Char('\''));
        QString literals = locale.pmText().toUpper() + locale.pmText().toLower();
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            literals += pieces.at(i);
        for (const QChar c : time) {
            if (c.isLetter() && c.unicode() < 0x80)
                QVERIFY2(literals.contains(c), qPrintable(time));
        }

        // Nothing that held the zone: no separator or bracket at either end, no empty brackets.
        const QString framing = QStringLiteral(" ,;()[]");
        // The time is known to be non-empty from the check above, so its first and last characters
        // exist.
        QVERIFY2(!framing.contains(time.back()) && !framing.contains(time.front()),
                 qPrintable(time));
        QString compact = time;
        // Blanks are removed first so that a bracket pair holding only a space, left where a zone
        // name was, still counts as empty.
        compact.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(!compact.contains(QStringLiteral("()")) && !compact.contains(QStringLiteral("[]")),
                 qPrintable(time));
        QCOMPARE(time.count(QLatin1Char('(')), time.count(QLatin1Char(')')));
        QCOMPARE(time.count(QLatin1Char('[')), time.count(QLatin1Char(']')));
        // A zone dropped from between two blanks would leave a double blank behind.
        QVERIFY2(!time.contains(QStringLiteral("  ")), qPrintable(time));
    }

    void entriesAreAppendedInOrder() {
        ActivityLog log;
        QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
        log.append(QStringLiteral("first"));
        log.append(ActivityLog::blankEntry());
        QCOMPARE(log.entries(), (QStringList{QStringLiteral("first"), QStringLiteral("   ")}));
        QCOMPARE(inserted.count(), 2);
        // The second rowsInserted carries parent, first and last; its first row must be 1, right
        // after "first".
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(log.data(log.index(1), Qt::DisplayRole).toString(), QStringLiteral("   "));
        // Entries have no tooltip, and a row past the end gives an invalid value.
        QVERIFY(!log.data(log.index(1), Qt::ToolTipRole).isValid());
        QVERIFY(!log.data(log.index(2), Qt::DisplayRole).isValid());
    }

    void boundDropsTheOldestEntries() {
        ActivityLog log;
        for (int i = 0; i < ActivityLog::MaxEntries; ++i)
            log.append(QStringLiteral("entry %1").arg(i));
        // The test expects the bound MaxEntries to be 10000 rows.
        QCOMPARE(log.rowCount(), 10000);
        QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
        for (int i = ActivityLog::MaxEntries; i < ActivityLog::MaxEntries + 5; ++i)
            log.append(QStringLiteral("entry %1").arg(i));
        QCOMPARE(log.rowCount(), 10000);
        // Each append past the bound removes one row, so five more appends drop entries 0 to 4 and
        // keep the newest.
        QCOMPARE(removed.count(), 5);
        QCOMPARE(log.entries().first(), QStringLiteral("entry 5"));
        QCOMPARE(log.entries().last(), QStringLiteral("entry 10004"));
        QCOMPARE(log.data(log.index(0), Qt::DisplayRole).toString(), QStringLiteral("entry 5"));
    }
};

QTEST_MAIN(TestActivityLog)
#include "test_activity_log.moc"
