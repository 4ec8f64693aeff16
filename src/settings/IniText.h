#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace tavlin {

/// The text of a small INI file, `key=value` lines under `[group]` headers, read and changed
/// line by line, so that a save changes only the lines it sets and keeps every other line as
/// it was, byte for byte: comments, keys of other programs or versions, damaged lines.
///
/// A line is read as:
/// - a comment when it is blank or starts with `;` or `#` (after spaces);
/// - a header when it starts with `[`: the group is the name up to `]`, or up to the end of the
///   line when the `]` is missing;
/// - a key when it holds a `=`: the name before the first `=`, the value after it, both without
///   the spaces around them; the value is what stands between double quotes when it starts
///   with one, else what stands before a `;` (a comment after the value);
/// - anything else is kept and read as nothing.
/// Group and key names match without regard to ASCII case. CR LF, LF and CR end lines; a UTF-8
/// byte order mark at the start is kept.
class IniText {
public:
    explicit IniText(const QByteArray& bytes = {});

    /// The values of `key` in `group`, in the file's order (a key may be written more than once
    /// and a group opened more than once).
    QList<QByteArray> values(QByteArrayView group, QByteArrayView key) const;

    /// Sets `key` in `group` to `value`: every line of the key is rewritten as `key=value`.
    /// Without one, the line is added after the last key of the group (after its header when it
    /// has none); without the group, the group is added at the end, after a blank line. Added
    /// lines end as the file's first line does (the system's line end in an empty file).
    void setValue(QByteArrayView group, QByteArrayView key, QByteArrayView value);

    /// The text with its changes.
    QByteArray bytes() const;

private:
    struct Line {
        QByteArray text; ///< without its line end
        QByteArray end;  ///< CR LF, LF, CR, or nothing for a last line without one
    };

    void insert(qsizetype at, const QByteArray& text);

    QByteArray m_byteOrderMark;
    QByteArray m_lineEnd;
    QList<Line> m_lines;
};

} // namespace tavlin
