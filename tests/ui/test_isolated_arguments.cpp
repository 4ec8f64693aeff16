// A path or a number put into a right-to-left language's line is drawn as it is written: the
// slashes of a memory group's path stay where they are, not at the far end of it.

#include "LanguageTable.h"
#include "ReclaimWay.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString GroupPath = QStringLiteral("/user.slice/user-1000.slice/user@1000.service");

/// The shipped language `name`, loaded as the active one; false when it cannot be copied.
bool loadShipped(LanguageTable& table, const QTemporaryDir& dir, const QString& name) {
    if (!QFile::copy(sourceDir() + QStringLiteral("/lang/%1/%1.drv").arg(name),
                     dir.filePath(QStringLiteral("LANGUAGE.DRV"))))
        return false;
    table.Set_Language(dir.path());
    return true;
}

/// `text` drawn in black as a paragraph of `direction`, against its side of a white strip,
/// without smoothing so that the same glyphs give the same pixels wherever they stand.
QImage drawn(const QString& text, Qt::LayoutDirection direction) {
    QImage image(1200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setLayoutDirection(direction);
    painter.drawText(image.rect(),
                     Qt::AlignVCenter | Qt::AlignAbsolute |
                         (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                     text);
    return image;
}

bool inked(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            return true;
    return false;
}

/// The columns of `image` from its first inked one to its last.
QImage inkedColumns(const QImage& image) {
    int first = 0;
    while (first < image.width() && !inked(image, first))
        ++first;
    int last = image.width() - 1;
    while (last > first && !inked(image, last))
        --last;
    return image.copy(first, 0, last - first + 1, image.height());
}

/// The fewest pixels in which `part` differs from the strip of `whole` at any place.
qint64 fewestDifferences(const QImage& whole, const QImage& part) {
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (int x = 0; x + part.width() <= whole.width(); ++x) {
        qint64 differences = 0;
        for (int y = 0; y < part.height() && differences < fewest; ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y)) + x;
            const auto* b = reinterpret_cast<const QRgb*>(part.constScanLine(y));
            for (int i = 0; i < part.width(); ++i)
                differences += a[i] != b[i];
        }
        fewest = std::min(fewest, differences);
    }
    return fewest;
}

qint64 inkedPixels(const QImage& image) {
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

} // namespace

class TestIsolatedArguments : public QObject {
    Q_OBJECT
private slots:
    void wayLineShowsThePathAsWritten_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Hebrew") << QStringLiteral("Ivrit") << true;
        QTest::newRow("Arabic") << QStringLiteral("Arabiya") << true;
        QTest::newRow("Persian") << QStringLiteral("Farsi") << true;
        QTest::newRow("English") << QStringLiteral("English") << false;
        QTest::newRow("German") << QStringLiteral("Deutsch") << false;
    }

    void wayLineShowsThePathAsWritten() {
        QFETCH(QString, language);
        QFETCH(bool, rightToLeft);
        QTemporaryDir dir;
        LanguageTable table;
        QVERIFY(loadShipped(table, dir, language));
        const QString pattern = table.LineText(ReclaimWay::WayLine);
        QVERIFY(pattern.contains(QLatin1String("%1")));
        const QString line = table.fill(pattern, {GroupPath});
        QVERIFY(line.contains(GroupPath));
        const QString isolated = QChar(0x2068) + GroupPath + QChar(0x2069);
        QCOMPARE(line.contains(isolated), rightToLeft);
        if (!rightToLeft) {
            QCOMPARE(line, pattern.arg(GroupPath));
            return;
        }

        // The path within the line looks as the path alone does; so it did not without the
        // isolates, which is what tells that this check sees the difference.
        const QImage path = inkedColumns(drawn(GroupPath, Qt::LeftToRight));
        const qint64 ink = inkedPixels(path);
        QVERIFY(ink > 100);
        const qint64 isolatedDifferences = fewestDifferences(drawn(line, Qt::RightToLeft), path);
        const qint64 plainDifferences =
            fewestDifferences(drawn(pattern.arg(GroupPath), Qt::RightToLeft), path);
        // Without the isolates the path's leading slash goes to its far end: a slash's pixels
        // are out of place. With them, fewer than half of those.
        const qint64 slash = inkedPixels(drawn(QStringLiteral("/"), Qt::LeftToRight));
        QVERIFY(slash > 0);
        QVERIFY2(isolatedDifferences * 2 < slash,
                 qPrintable(QStringLiteral("%1 pixels of the path differ; a slash has %2")
                                .arg(isolatedDifferences)
                                .arg(slash)));
        QVERIFY2(plainDifferences >= slash,
                 qPrintable(QStringLiteral("without isolates only %1 pixels differ; a slash has %2")
                                .arg(plainDifferences)
                                .arg(slash)));
    }
};

QTEST_MAIN(TestIsolatedArguments)
#include "test_isolated_arguments.moc"
