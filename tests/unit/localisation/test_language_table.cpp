/*
 * Tests how LanguageTable loads LANGUAGE.DRV from a folder: how raw bytes split into lines on CR
 * or CR LF, how the file is read as UTF-8 or as Windows-1252, how the size limit and unreadable
 * kinds of file are handled, and how lines that are missing or blank are filled from installed
 * per-language files and then from English. Each test writes bytes into a QTemporaryDir, calls
 * Set_Language with that folder, then checks lines(), LineText, SelectedIndex or numberedMessage.
 * LineText selects the line it returns, and later requests for missing lines fall back to that
 * selection, so the order of calls in these tests matters. The static parse is called directly for
 * reads that stopped early.
 */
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
    // The folder lives as long as the struct, so write can replace the file in place before a
    // second Set_Language, as reloadReplacesEverything does.
    QTemporaryDir dir;
    explicit LanguageFolder(const QByteArray& bytes) { write(bytes); }
    void write(const QByteArray& bytes) {
        // QVERIFY returns only from write on failure; the test is marked failed while the caller
        // carries on.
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

// Qt Test runs each private slot as a test function; each _data slot builds rows that the slot of
// the same name reads with QFETCH.
class TestLanguageTable : public QObject {
    Q_OBJECT
private slots:
    void loading_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // A lone CR ends a line, and text after the last CR still forms a line even with no
        // terminator.
        QTest::newRow("CR only") << QByteArray("one\rtwo\rthree")
                                 << QStringList{"one", "two", "three"};
        // CR LF is one terminator, and a final CR LF adds no empty line after it.
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("last line without terminator")
            << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        // An LF without a CR before it does not end a line, so it stays inside the text.
        QTest::newRow("LF alone stays in the line")
            << QByteArray("one\ntwo\r\nthree") << QStringList{"one\ntwo", "three"};
        // An LF followed by CR is not a terminator pair: the LF is text and the CR LF after it
        // ends the line.
        QTest::newRow("LF CR is text then end")
            << QByteArray("a\n\r\nb") << QStringList{"a\n", "b"};
        // Trace: "one", then CR LF gives an empty line, then a lone CR gives another, then "two";
        // each empty line becomes a single space.
        QTest::newRow("empty lines read as a space")
            << QByteArray("one\r\n\r\n\rtwo\r\n") << QStringList{"one", " ", " ", "two"};
        // A lone terminator yields one blank line, not an empty table.
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{" "};
        // Leading and trailing spaces are not trimmed.
        QTest::newRow("spaces kept") << QByteArray("  padded  \r\n") << QStringList{"  padded  "};
        // An empty file gives no lines at all, not one blank line.
        QTest::newRow("0 bytes") << QByteArray() << QStringList{};
        // These bytes are not valid UTF-8, so the whole file is read as Windows-1252; the expected
        // strings fix the mapping of each high byte used.
        QTest::newRow("Windows-1252")
            << QByteArray("Espa\xf1ol\r\nGr\xe1"
                          "fico \x80 \x93x\x94\r\n")
            << QStringList{QString::fromUtf8("Español"), QString::fromUtf8("Gráfico € “x”")};
        // Valid UTF-8 without a BOM is read as UTF-8.
        QTest::newRow("UTF-8") << QByteArray("Espa\xc3\xb1ol\r\nGr\xc3\xa1"
                                             "fico \xe2\x82\xac\r\n")
                               << QStringList{QString::fromUtf8("Español"),
                                              QString::fromUtf8("Gráfico €")};
        // A leading BOM is dropped and does not become part of the first line.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf"
                                                      "Espa\xc3\xb1ol\r\nzwei\r\n")
                                        << QStringList{QString::fromUtf8("Español"), "zwei"};
        // The BOM is removed before lines are split, so the empty first line after it still
        // becomes a space.
        QTest::newRow("BOM before an empty first line")
            << QByteArray("\xef\xbb\xbf\r\nzwei") << QStringList{" ", "zwei"};
        // What editors and disks really produce.
        QTest::newRow("LF only: one line")
            << QByteArray("one\ntwo\nthree\n") << QStringList{"one\ntwo\nthree\n"};
        // The explicit length of 9 is needed because a QByteArray built from a plain C string
        // stops at the first NUL; the 3 in fromLatin1 does the same for the expected text.
        QTest::newRow("NUL bytes are text")
            << QByteArray("a\0b\r\n\0\r\nc", 9)
            << QStringList{QString::fromLatin1("a\0b", 3), QString(QChar(0)), "c"};
        // The choice of encoding covers the whole file: one invalid byte makes every line
        // Windows-1252, so the valid UTF-8 line before it is read byte by byte.
        QTest::newRow("one byte that is no UTF-8 makes the file Windows-1252")
            << QByteArray("Espa\xc3\xb1ol\r\n\xff\r\n")
            << QStringList{QString::fromUtf8("EspaÃ±ol"), QString::fromUtf8("ÿ")};
        // When the file is read whole, an incomplete sequence at the end also makes the file
        // Windows-1252; compare incompleteReadDropsUnterminatedLine, where a cut read drops that
        // line first.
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
        // (limit - 6) + 2 + 4 bytes of "next" come to exactly the limit, so the whole file is
        // read, including the unterminated "next".
        const QByteArray longLine(limit - 6, 'x');
        QTest::newRow("one line filling the size limit")
            << longLine + "\r\nnext" << QStringList{QString::fromLatin1(longLine), "next"};
        // (limit - 4) + 2 + 4 is limit + 2, so reading stops after "ne", and that cut line is
        // dropped.
        const QByteArray cutLine(limit - 4, 'x');
        QTest::newRow("last line cut by the size limit")
            << cutLine + "\r\nnext" << QStringList{QString::fromLatin1(cutLine)};
        // The limit falls after the first byte of the three of "€": the complete lines are
        // still read as UTF-8.
        const QByteArray filler(limit - 13, 'x');
        // "Gráfico" plus CR LF is 10 bytes; with limit - 13 bytes of filler and CR LF that makes
        // limit - 1, so the limit falls just after the first byte of the euro sign. That one-byte
        // line is dropped, and the complete lines are still valid UTF-8.
        QTest::newRow("size limit inside a UTF-8 character")
            << QByteArray("Gr\xc3\xa1"
                          "fico\r\n") +
                   filler + "\r\n\xe2\x82\xac\r\n"
            << QStringList{QString::fromUtf8("Gráfico"), QString::fromLatin1(filler)};
    }

    // Covers each loading row, and also checks that a fresh load selects nothing and that LineText
    // returns every line that is present.
    void loading() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        LanguageFolder folder(bytes);
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.lines(), lines);
        // The check comes before the LineText loop, because LineText selects the line it returns.
        QCOMPARE(table.SelectedIndex(), -1);
        for (int n = 0; n < lines.size(); ++n)
            QCOMPARE(table.LineText(n), lines.at(n));
    }

    // A blank line gives a space, while a missing line gives an empty QString, as
    // missingFileGivesEmptyTable checks.
    void emptyLineIsNeverEmptyText() {
        LanguageFolder folder("a\r\n\r\nc\r\n");
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.LineText(1), QStringLiteral(" "));
    }

    // Each kind puts something under the name LANGUAGE.DRV that is not a regular file, or puts
    // nothing there at all.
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
        // For "missing" nothing is created; "folder" makes LANGUAGE.DRV a directory with a
        // subdirectory inside it.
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
        // Reloading from the folder whose file cannot be read must leave no trace of the earlier
        // table.
        table.Set_Language(empty.path());
        QVERIFY(table.lines().isEmpty());
        QCOMPARE(table.SelectedIndex(), -1);
        QVERIFY(!table.SelectLine(0));
        QCOMPARE(table.LineText(3), QString());
    }

    // The file name is matched in any case: a lower-case language.drv is found.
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
        // A line that is present is returned and also becomes the selection.
        QCOMPARE(table.LineText(53), QStringLiteral("line 53"));
        // SelectLine reports failure for an index past the end and leaves the selection unchanged.
        QVERIFY(!table.SelectLine(120));
        QCOMPARE(table.SelectedIndex(), 53);
        QCOMPARE(table.LineText(120), QStringLiteral("line 53"));
        QCOMPARE(table.LineText(99), QStringLiteral("line 99"));
        QCOMPARE(table.LineText(100), QStringLiteral("line 99"));
        // A negative index fails too and keeps the selection.
        QVERIFY(!table.SelectLine(-1));
        QCOMPARE(table.SelectedIndex(), 99);
    }

    void reloadReplacesEverything() {
        LanguageFolder folder(numberedLines(100));
        LanguageTable table;
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.LineText(50), QStringLiteral("line 50"));
        // Replaces the file in the same folder, so the second load reads the new bytes.
        folder.write("neu 0\r\nneu 1\r\n");
        table.Set_Language(folder.dir.path());
        QCOMPARE(table.lines(), (QStringList{"neu 0", "neu 1"}));
        QCOMPARE(table.SelectedIndex(), -1);
        QCOMPARE(table.LineText(50), QString());
    }

    // The message is the index in parentheses, a space, then the line's text.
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

    // Set_Language with no argument reads from the current directory.
    void currentDirectoryWhenNoFolderGiven() {
        LanguageFolder folder("aqui\r\n");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.dir.path()));
        LanguageTable table;
        table.Set_Language();
        // The old directory is restored before the QCOMPARE, because a failing QCOMPARE returns
        // from the function and would leave the process inside the temporary folder.
        QDir::setCurrent(before);
        QCOMPARE(table.lines(), QStringList{QStringLiteral("aqui")});
    }

    // parse is called with false here; the rows expect a final line that has no terminator to be
    // dropped.
    void incompleteReadDropsUnterminatedLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("cut inside a line")
            << QByteArray("one\r\ntwo\r\nthr") << QStringList{"one", "two"};
        // Whole, the bytes are no UTF-8; the complete line alone is.
        QTest::newRow("cut inside a UTF-8 character")
            << QByteArray("Gr\xc3\xa1\r\n\xe2\x82") << QStringList{QString::fromUtf8("Grá")};
        // A CR at the end is already a complete terminator, so "one" is kept without waiting for
        // an LF.
        QTest::newRow("cut between CR and LF") << QByteArray("one\r") << QStringList{"one"};
        // With no complete line, nothing is returned.
        QTest::newRow("no complete line") << QByteArray("on") << QStringList{};
        // Once the cut line is dropped, the complete line is still not UTF-8, so Windows-1252 is
        // kept.
        QTest::newRow("Windows-1252 stays Windows-1252")
            << QByteArray("Espa\xf1ol\r\nGr\xe1") << QStringList{QString::fromUtf8("Español")};
    }
    void incompleteReadDropsUnterminatedLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // parse works on bytes directly, with no file and no table.
        QCOMPARE(LanguageTable::parse(bytes, false), lines);
    }

    // LANGUAGE.DRV is the copy of an older release's file: what it lacks, or holds blank,
    // comes from the installed file of its language, then from English's.
    void missingLinesComeFromTheInstalledFiles_data() {
        // The file chosen by the user, written as LANGUAGE.DRV; empty bytes mean no file is
        // written at all.
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QString>("sameLanguage"); // path under the folder, empty for none
        QTest::addColumn<QByteArray>("sameLanguageBytes");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QStringList>("lines");

        // Eight lines, whose index 5 reads "Deutsch".
        const QByteArray deutsch = "d0\r\nd1\r\nd2\r\nd3\r\nd4\r\nDeutsch\r\nd6\r\nd7\r\n";
        // Nine lines, one more than deutsch, so e8 can only come from English.
        const QByteArray english = "e0\r\ne1\r\ne2\r\ne3\r\ne4\r\nEnglish\r\ne6\r\ne7\r\ne8\r\n";
        const QString deutschFile = QStringLiteral("lang/Deutsch/Deutsch.drv");
        // Only its first eight entries are used, in the "nothing missing" row.
        const QStringList whole{"d0", "d1", "d2", "d3", "d4", "Deutsch", "d6", "d7", "e8"};
        QTest::newRow("lines a release added")
            << QByteArray("x0\r\nx1\r\nx2\r\nx3\r\nx4\r\nDeutsch\r\n") << deutschFile << deutsch
            << english << QStringList{"x0", "x1", "x2", "x3", "x4", "Deutsch", "d6", "d7", "e8"};
        // An empty line and a line of spaces both count as blank: indexes 0, 1 and 6 are taken
        // from Deutsch.
        QTest::newRow("blank lines")
            << QByteArray("\r\n  \r\nx2\r\nx3\r\nx4\r\nDeutsch\r\n\r\nx7\r\n") << deutschFile
            << deutsch << english
            << QStringList{"d0", "d1", "x2", "x3", "x4", "Deutsch", "d6", "x7", "e8"};
        // Index 1 is blank in both files, so English fills it; Deutsch's six lines end before 6
        // and 7, so those come from English too.
        QTest::newRow("blank in the language's file too")
            << QByteArray("x0\r\n\r\nx2\r\nx3\r\nx4\r\nDeutsch\r\n") << deutschFile
            << QByteArray("d0\r\n\r\nd2\r\nd3\r\nd4\r\nDeutsch\r\n") << english
            << QStringList{"x0", "e1", "x2", "x3", "x4", "Deutsch", "e6", "e7", "e8"};
        QTest::newRow("folder and file in other cases")
            << QByteArray("x0\r\nx1\r\nx2\r\nx3\r\nx4\r\ndeutsch\r\n")
            << QStringLiteral("lang/DEUTSCH/deutsch.DRV") << deutsch << english
            << QStringList{"x0", "x1", "x2", "x3", "x4", "deutsch", "d6", "d7", "e8"};
        // With no file for the named language, English fills every gap directly.
        QTest::newRow("the language is not installed")
            << QByteArray("x0\r\nx1\r\nx2\r\nx3\r\nx4\r\nDeutsch\r\n") << QString() << QByteArray()
            << english << QStringList{"x0", "x1", "x2", "x3", "x4", "Deutsch", "e6", "e7", "e8"};
        // Line 5 names a folder under lang, nothing else.
        QTest::newRow("a name that is a path")
            << QByteArray("x0\r\nx1\r\nx2\r\nx3\r\nx4\r\n../Deutsch\r\n")
            << QStringLiteral("Deutsch/Deutsch.drv") << deutsch << english
            << QStringList{"x0", "x1", "x2", "x3", "x4", "../Deutsch", "e6", "e7", "e8"};
        // With nothing to fill from, a blank line stays a single space.
        QTest::newRow("nothing installed")
            << QByteArray("x0\r\n\r\nx2\r\n") << QString() << QByteArray() << QByteArray()
            << QStringList{"x0", " ", "x2"};
        // The chosen file has ten lines, more than either installed file, so every line is kept as
        // written.
        QTest::newRow("nothing missing")
            << deutsch + "x8\r\nx9\r\n"
            << deutschFile << deutsch << english << whole.mid(0, 8) + QStringList{"x8", "x9"};
        // With no LANGUAGE.DRV, the result is the whole English file, even though Deutsch is
        // installed.
        QTest::newRow("no language file")
            << QByteArray() << deutschFile << deutsch << english
            << QStringList{"e0", "e1", "e2", "e3", "e4", "English", "e6", "e7", "e8"};
    }
    void missingLinesComeFromTheInstalledFiles() {
        QFETCH(QByteArray, chosen);
        QFETCH(QString, sameLanguage);
        QFETCH(QByteArray, sameLanguageBytes);
        QFETCH(QByteArray, english);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        // Empty inputs mean no file at all, rather than an empty file.
        if (!chosen.isEmpty())
            QVERIFY(writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")), chosen));
        if (!sameLanguage.isEmpty())
            QVERIFY(writeFile(dir.filePath(sameLanguage), sameLanguageBytes));
        if (!english.isEmpty())
            QVERIFY(writeFile(dir.filePath(QStringLiteral("lang/English/English.drv")), english));

        LanguageTable table;
        // A single load applies both fallbacks in turn.
        table.Set_Language(dir.path());
        QCOMPARE(table.lines(), lines);
    }
};

QTEST_MAIN(TestLanguageTable)
#include "test_language_table.moc"
