#include "LanguageTable.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// A throwaway folder holding LANGUAGE.DRV with the given bytes.
struct LanguageFolder {
    QTemporaryDir dir;
    explicit LanguageFolder(const QByteArray& bytes) { write(bytes); }
    void write(const QByteArray& bytes) {
        QVERIFY(writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")), bytes));
    }
};

/// `count` lines, line n reading "line n", each ended by CR LF.
QByteArray numberedLines(int count) {
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes += "line " + QByteArray::number(n) + "\r\n";
    return bytes;
}

} // namespace

class TestLanguageTable : public QObject {
    Q_OBJECT
private slots:
    void loading_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR only") << QByteArray("one\rtwo\rthree")
                                 << QStringList{"one", "two", "three"};
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("last line without terminator")
            << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("LF alone stays in the line")
            << QByteArray("one\ntwo\r\nthree") << QStringList{"one\ntwo", "three"};
        QTest::newRow("LF CR is text then end")
            << QByteArray("a\n\r\nb") << QStringList{"a\n", "b"};
        QTest::newRow("empty lines read as a space")
            << QByteArray("one\r\n\r\n\rtwo\r\n") << QStringList{"one", " ", " ", "two"};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{" "};
        QTest::newRow("spaces kept") << QByteArray("  padded  \r\n") << QStringList{"  padded  "};
        QTest::newRow("0 bytes") << QByteArray() << QStringList{};
        QTest::newRow("Windows-1252")
            << QByteArray("Espa\xf1ol\r\nGr\xe1"
                          "fico \x80 \x93x\x94\r\n")
            << QStringList{QString::fromUtf8("Español"), QString::fromUtf8("Gráfico € “x”")};
        QTest::newRow("UTF-8") << QByteArray("Espa\xc3\xb1ol\r\nGr\xc3\xa1"
                                             "fico \xe2\x82\xac\r\n")
                               << QStringList{QString::fromUtf8("Español"),
                                              QString::fromUtf8("Gráfico €")};
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf"
                                                      "Espa\xc3\xb1ol\r\nzwei\r\n")
                                        << QStringList{QString::fromUtf8("Español"), "zwei"};
        QTest::newRow("BOM before an empty first line")
            << QByteArray("\xef\xbb\xbf\r\nzwei") << QStringList{" ", "zwei"};
        // What editors and disks really produce.
        QTest::newRow("LF only: one line")
            << QByteArray("one\ntwo\nthree\n") << QStringList{"one\ntwo\nthree\n"};
        QTest::newRow("NUL bytes are text")
            << QByteArray("a\0b\r\n\0\r\nc", 9)
            << QStringList{QString::fromLatin1("a\0b", 3), QString(QChar(0)), "c"};
        QTest::newRow("one byte that is no UTF-8 makes the file Windows-1252")
            << QByteArray("Espa\xc3\xb1ol\r\n\xff\r\n")
            << QStringList{QString::fromUtf8("EspaÃ±ol"), QString::fromUtf8("ÿ")};
        QTest::newRow("UTF-8 cut in the middle of a character")
            << QByteArray("Gr\xc3\xa1\r\n\xe2\x82")
            << QStringList{QString::fromUtf8("GrÃ¡"), QString::fromUtf8("â‚")};
        // 0x9F is the last character that Windows-1252 gives to the C1 range.
        QTest::newRow("Windows-1252 0x9F") << QByteArray("\x9f"
                                                         "ber\r\n")
                                           << QStringList{QString::fromUtf8("Ÿber")};

        // The size limit: a file of exactly that size is read whole; past it, reading stops
        // there as at a read error, and the line cut there is dropped.
        const qint64 limit = LanguageTable::MaxFileBytes;
        const QByteArray longLine(limit - 6, 'x');
        QTest::newRow("one line filling the size limit")
            << longLine + "\r\nnext" << QStringList{QString::fromLatin1(longLine), "next"};
        const QByteArray cutLine(limit - 4, 'x');
        QTest::newRow("last line cut by the size limit")
            << cutLine + "\r\nnext" << QStringList{QString::fromLatin1(cutLine)};
        // The limit falls after the first byte of the three of "€": the complete lines are
        // still read as UTF-8.
        const QByteArray filler(limit - 13, 'x');
        QTest::newRow("size limit inside a UTF-8 character")
            << QByteArray("Gr\xc3\xa1"
                          "fico\r\n") +
                   filler + "\r\n\xe2\x82\xac\r\n"
            << QStringList{QString::fromUtf8("Gráfico"), QString::fromLatin1(filler)};
    }

    void loading() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        LanguageFolder folder(bytes);
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.lines(), lines);
        QCOMPARE(table.SelectedIndex(), -1);
        for (int n = 0; n < lines.size(); ++n)
            QCOMPARE(table.LineText(n), lines.at(n));
    }

    void emptyLineIsNeverEmptyText() {
        LanguageFolder folder("a\r\n\r\nc\r\n");
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.LineText(1), QStringLiteral(" "));
    }

    void missingFileGivesEmptyTable_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder of that name") << "folder";
        // Opening a pipe waits for a writer: the start-up would hang.
        QTest::newRow("a named pipe of that name") << "pipe";
        // A device that never ends: reading it would fill memory.
        QTest::newRow("a link to /dev/zero") << "zero";
    }
    void missingFileGivesEmptyTable() {
        QFETCH(QString, kind);
        QTemporaryDir empty;
        const QString path = empty.filePath(QStringLiteral("LANGUAGE.DRV"));
        if (kind == "folder")
            QVERIFY(QDir(empty.path()).mkpath(QStringLiteral("LANGUAGE.DRV/sub")));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        LanguageTable table;
        LanguageFolder earlier(numberedLines(5));
        table.Set_Language(earlier.dir.path());
        QVERIFY(table.SelectLine(3));
        table.Set_Language(empty.path());
        QVERIFY(table.lines().isEmpty());
        QCOMPARE(table.SelectedIndex(), -1);
        QVERIFY(!table.SelectLine(0));
        QCOMPARE(table.LineText(3), QString());
    }

    void fileNameInAnyCase() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("language.drv")), "hola\r\n"));
        LanguageTable table;
        table.Set_Language(dir.path());
        QCOMPARE(table.lines(), QStringList{QStringLiteral("hola")});
    }

    void missingLineGivesLastSelection() {
        LanguageFolder folder(numberedLines(100));
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        // Nothing selected since the load: a missing line gives empty text.
        QCOMPARE(table.LineText(120), QString());
        QCOMPARE(table.SelectedIndex(), -1);
        QCOMPARE(table.LineText(53), QStringLiteral("line 53"));
        QVERIFY(!table.SelectLine(120));
        QCOMPARE(table.SelectedIndex(), 53);
        QCOMPARE(table.LineText(120), QStringLiteral("line 53"));
        QCOMPARE(table.LineText(99), QStringLiteral("line 99"));
        QCOMPARE(table.LineText(100), QStringLiteral("line 99"));
        QVERIFY(!table.SelectLine(-1));
        QCOMPARE(table.SelectedIndex(), 99);
    }

    void reloadReplacesEverything() {
        LanguageFolder folder(numberedLines(100));
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.LineText(50), QStringLiteral("line 50"));
        folder.write("neu 0\r\nneu 1\r\n");
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.lines(), (QStringList{"neu 0", "neu 1"}));
        QCOMPARE(table.SelectedIndex(), -1);
        QCOMPARE(table.LineText(50), QString());
    }

    void numberedMessage() {
        LanguageFolder folder(numberedLines(105));
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.numberedMessage(104), QStringLiteral("(104) line 104"));
    }

    void numberedMessageOfMissingLineUsesLastSelection() {
        LanguageFolder folder(numberedLines(60));
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.numberedMessage(104), QStringLiteral("(-1) "));
        table.SelectLine(53);
        QCOMPARE(table.numberedMessage(104), QStringLiteral("(53) line 53"));
    }

    void currentDirectoryWhenNoFolderGiven() {
        LanguageFolder folder("aqui\r\n");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.dir.path()));
        LanguageTable table;
        table.Set_Language();
        QDir::setCurrent(before);
        QCOMPARE(table.lines(), QStringList{QStringLiteral("aqui")});
    }

    void incompleteReadDropsUnterminatedLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("cut inside a line")
            << QByteArray("one\r\ntwo\r\nthr") << QStringList{"one", "two"};
        // Whole, the bytes are no UTF-8; the complete line alone is.
        QTest::newRow("cut inside a UTF-8 character")
            << QByteArray("Gr\xc3\xa1\r\n\xe2\x82") << QStringList{QString::fromUtf8("Grá")};
        QTest::newRow("cut between CR and LF") << QByteArray("one\r") << QStringList{"one"};
        QTest::newRow("no complete line") << QByteArray("on") << QStringList{};
        QTest::newRow("Windows-1252 stays Windows-1252")
            << QByteArray("Espa\xf1ol\r\nGr\xe1") << QStringList{QString::fromUtf8("Español")};
    }
    void incompleteReadDropsUnterminatedLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(LanguageTable::parse(bytes, false), lines);
    }
};

QTEST_MAIN(TestLanguageTable)
#include "test_language_table.moc"
