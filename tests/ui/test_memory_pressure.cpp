// The memory pressure where the system reports one: a row of the memory details panel and a
// line of the tray icon's tooltip, neither of them where it reports none.

#include "AppFixture.h"
#include "CaptionBinding.h"
#include "LocaleScope.h"
#include "MainWindowFixture.h"

#include <QLabel>
#include <QTest>

#include <optional>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

MemoryStatus machine(std::optional<double> pressure) {
    MemoryStatus s;
    s.dwMemoryLoad = 57;
    s.dwTotalPhys = 536870912;
    s.dwAvailPhys = 230686720;
    s.dwTotalPageFile = 1610612736;
    s.dwAvailPageFile = 1073741824;
    s.dwTotalVirtual = 2147352576;
    s.dwAvailVirtual = 2000000000;
    s.memoryPressure = pressure;
    return s;
}

/// A language file whose line n reads "L<n>", lines 0 to 199.
QByteArray numberedLanguage() {
    return MainWindowFixture::numberedLines(200);
}

} // namespace

class TestMemoryPressure : public QObject {
    Q_OBJECT
private slots:
    void detailsRow_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::optional<double>>("pressure");
        QTest::addColumn<QString>("text"); // empty: the row is not shown

        QTest::newRow("pressure") << "en_US" << std::optional<double>(3.25) << "3.25 %";
        QTest::newRow("decimal comma") << "de_DE" << std::optional<double>(3.25) << "3,25 %";
        QTest::newRow("no pressure at all is a figure too")
            << "en_US" << std::optional<double>(0.0) << "0.00 %";
        QTest::newRow("all of the time") << "en_US" << std::optional<double>(100.0) << "100.00 %";
        QTest::newRow("not reported") << "en_US" << std::optional<double>() << QString();
    }
    void detailsRow() {
        QFETCH(QString, locale);
        QFETCH(std::optional<double>, pressure);
        QFETCH(QString, text);
        const LocaleScope scope{QLocale(locale)};
        MainWindowFixture f;
        f.loadLanguage(numberedLanguage());
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        auto* caption = f.find<QLabel>("lblCaption(9)");
        auto* value = f.find<QLabel>("lblPressure");
        QVERIFY(caption && value);
        // Nothing to show before the first sample.
        QVERIFY(!value->isVisibleTo(f.window.get()));
        QVERIFY(!caption->isVisibleTo(f.window.get()));

        f.memory.setStatus(machine(pressure));
        f.sampler.RefreshMemStat();

        QCOMPARE(value->isVisibleTo(f.window.get()), !text.isEmpty());
        QCOMPARE(caption->isVisibleTo(f.window.get()), !text.isEmpty());
        QCOMPARE(value->text(), text);
        QCOMPARE(caption->text(), QStringLiteral("L199"));
        QCOMPARE(DetailsPanel::pressureRowText(f.sampler), text);
    }

    void rowFollowsTheReport() {
        // Shown while the report has a pressure, gone with it, back with it.
        MainWindowFixture f;
        auto* value = f.find<QLabel>("lblPressure");
        f.memory.setStatus(machine(1.5));
        f.sampler.RefreshMemStat();
        QVERIFY(value->isVisibleTo(f.window.get()));
        f.memory.setStatus(machine(std::nullopt));
        f.sampler.RefreshMemStat();
        QVERIFY(!value->isVisibleTo(f.window.get()));
        QVERIFY(!f.find<QLabel>("lblCaption(9)")->isVisibleTo(f.window.get()));
        f.memory.setStatus(machine(42.5));
        f.sampler.RefreshMemStat();
        QVERIFY(value->isVisibleTo(f.window.get()));
        QCOMPARE(value->text(), QStringLiteral("42.50 %"));
    }

    void trayToolTip_data() {
        QTest::addColumn<std::optional<double>>("pressure");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("pressure") << std::optional<double>(3.25)
                                  << QStringLiteral("Tavlin\nL199 3.25 %");
        QTest::newRow("not reported") << std::optional<double>() << QStringLiteral("Tavlin");
    }
    void trayToolTip() {
        // The whole program over the fake platform: each changed sample sets the tooltip.
        QFETCH(std::optional<double>, pressure);
        QFETCH(QString, toolTip);
        AppInFolder a;
        QVERIFY(writeFile(a.dir.filePath(QStringLiteral("LANGUAGE.DRV")), numberedLanguage()));
        a.app->startup().ensureMainLoaded();
        a.fake.memory->setStatus(machine(pressure));
        a.app->sampler().RefreshMemStat();
        QCOMPARE(a.app->tray().icon().toolTip(), toolTip);
        // And back when the report changes.
        a.fake.memory->setStatus(machine(pressure ? std::nullopt : std::optional<double>(7.0)));
        a.app->sampler().RefreshMemStat();
        QCOMPARE(a.app->tray().icon().toolTip(),
                 pressure ? QStringLiteral("Tavlin") : QStringLiteral("Tavlin\nL199 7.00 %"));
    }
};

QTEST_MAIN(TestMemoryPressure)
#include "test_memory_pressure.moc"
