#pragma once

#include "TestSupport.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

namespace tavlin::test {

/// Number of lines of a test language file: every line the program looks up exists.
inline constexpr int kLanguageLines = 209;

/// A language file whose line n reads "<tag> line <n>", with line 5 = `name` (the name of
/// its folder and flag), CR LF line ends.
inline QByteArray languageFile(const QString& tag, const QString& name) {
    QByteArray bytes;
    for (int n = 0; n < kLanguageLines; ++n) {
        const QString line = n == 5 ? name : QStringLiteral("%1 line %2").arg(tag).arg(n);
        bytes += line.toUtf8() + "\r\n";
    }
    return bytes;
}

/// Writes a JPEG picture of the given size; the size tells pictures apart in tests.
inline bool writePicture(const QString& path, QSize size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image.save(path, "JPG");
}

} // namespace tavlin::test
