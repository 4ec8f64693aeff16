#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavlin {

/// The lines of the active language file LANGUAGE.DRV, addressed by line number from 0,
/// with one selection that the whole program shares. Every text Tavlin shows in the user's
/// language is a line of this table.
class LanguageTable {
public:
    static constexpr const char* FileName = "LANGUAGE.DRV";
    /// The most of LANGUAGE.DRV that is read, in bytes. A complete language file is a few
    /// KiB; the limit keeps a huge file from filling memory. Reading stops there as it does at
    /// a read error: the lines completed before it are kept.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    /// The line that names the language, which is also the name of its folder under `lang`.
    static constexpr int NameLine = 5;
    /// The language whose file fills what the chosen one lacks, last of all.
    static constexpr const char* FallbackLanguage = "English";

    /// Empties the table and loads LANGUAGE.DRV from `dir` (the current directory when
    /// empty). Never reports anything: a missing or unreadable file leaves what was read.
    /// Only an ordinary file (or a link to one) is read: a named pipe of that name would hold
    /// the start-up forever, and a device such as /dev/zero would never end; either reads as
    /// no lines. A read error or the size limit drops the unfinished last line.
    ///
    /// LANGUAGE.DRV is a copy made when the user chose the language, so it lacks the lines of
    /// later releases. A line that it lacks, or holds blank, is taken from the installed file
    /// of the same language, `lang/<Name>/<Name>.drv` under `dir` (Name from line 5, used only
    /// when it is a plain name, file and folder matched without regard to case), then from
    /// English's (`lang/English/English.drv`).
    void Set_Language(const QString& dir = {});
    /// Makes line n the selected line; false (selection unchanged) when there is no line n.
    bool SelectLine(int n);
    /// Text of the selected line; empty when nothing is selected.
    QString SelectedText() const;
    /// Number of the selected line; -1 when nothing is selected.
    int SelectedIndex() const { return m_selected; }
    /// SelectLine(n), then SelectedText(): a missing line gives the previous selection's text.
    QString LineText(int n);
    /// "(n) " and the text of line n, as the messages that name their line show it.
    QString numberedMessage(int n);

    const QStringList& lines() const { return m_lines; }
    /// The direction its texts are written in (languageDirection), decided when it was loaded.
    Qt::LayoutDirection direction() const { return m_direction; }
    /// `pattern` (a line of this table) with its %1, %2 … filled by `arguments`, each isolated
    /// where the language is written right to left (fillArguments).
    QString fill(const QString& pattern, const QStringList& arguments) const;

    /// Splits the bytes of a language file into lines: CR LF and CR end a line, an LF alone
    /// is text, an empty line reads as " ". Bytes that are valid UTF-8 are read as UTF-8 (a
    /// leading byte order mark dropped), anything else as Windows-1252. When `complete` is
    /// false the bytes stop short of the file's end: the unterminated last line is dropped
    /// before the encoding is decided, so that a cut inside a UTF-8 character leaves the
    /// complete lines UTF-8.
    static QStringList parse(const QByteArray& bytes, bool complete = true);
    /// Gives each line of `lines` that is missing (past its end) or blank (spaces only) the
    /// text of the same line of `fallback`, where that has any.
    static void fillGaps(QStringList& lines, const QStringList& fallback);
    /// The lines of the language file at `path`, read as Set_Language reads LANGUAGE.DRV;
    /// none when it is no ordinary file or cannot be opened.
    static QStringList readFile(const QString& path);

private:
    QStringList m_lines;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    int m_selected = -1;
};

} // namespace tavlin
