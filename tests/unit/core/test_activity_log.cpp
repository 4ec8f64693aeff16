#include "ActivityLog.h"
#include "LocaleScope.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString kSeparator = QStringLiteral("==========================================");

/// Checks that `log` holds exactly the header block, written between `before` and `after`.
void verifyHeaderOnly(const ActivityLog& log, const QString& before, const QString& after) {
    const QStringList& entries = log.entries();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0), kSeparator);
    QCOMPARE(entries.at(1), QStringLiteral(" Tavlin 1.1.2006 log"));
    const QString started = entries.at(2);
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
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << QStringLiteral(R"(^\d{2}\.\d{2}\.\d{2}, \d{2}:\d{2}:\d{2}$)");
    }

    void timestampFormat() {
        QFETCH(QLocale, locale);
        QFETCH(QString, pattern);
        const LocaleScope scope{locale};
        const QString stamp = ActivityLog::timestamp();
        QVERIFY2(QRegularExpression(pattern).match(stamp).hasMatch(), qPrintable(stamp));
        QVERIFY(stamp.startsWith(locale.toString(QDate::currentDate(), QLocale::ShortFormat) +
                                 QStringLiteral(", ")) ||
                stamp.startsWith(locale.toString(QDate::currentDate().addDays(-1),
                                                 QLocale::ShortFormat))); // past midnight
    }

    void entriesAreAppendedInOrder() {
        ActivityLog log;
        QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
        log.append(QStringLiteral("first"));
        log.append(ActivityLog::blankEntry());
        QCOMPARE(log.entries(), (QStringList{QStringLiteral("first"), QStringLiteral("   ")}));
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(log.data(log.index(1), Qt::DisplayRole).toString(), QStringLiteral("   "));
        QVERIFY(!log.data(log.index(1), Qt::ToolTipRole).isValid());
        QVERIFY(!log.data(log.index(2), Qt::DisplayRole).isValid());
    }

    void boundDropsTheOldestEntries() {
        ActivityLog log;
        for (int i = 0; i < ActivityLog::MaxEntries; ++i)
            log.append(QStringLiteral("entry %1").arg(i));
        QCOMPARE(log.rowCount(), 10000);
        QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
        for (int i = ActivityLog::MaxEntries; i < ActivityLog::MaxEntries + 5; ++i)
            log.append(QStringLiteral("entry %1").arg(i));
        QCOMPARE(log.rowCount(), 10000);
        QCOMPARE(removed.count(), 5);
        QCOMPARE(log.entries().first(), QStringLiteral("entry 5"));
        QCOMPARE(log.entries().last(), QStringLiteral("entry 10004"));
        QCOMPARE(log.data(log.index(0), Qt::DisplayRole).toString(), QStringLiteral("entry 5"));
    }
};

QTEST_MAIN(TestActivityLog)
#include "test_activity_log.moc"
