#pragma once

#include <QByteArray>
#include <QString>

namespace tavlin::test {

/// Folder of the committed fixture files (tests/fixtures).
QString fixturesDir();
/// Root of the source tree.
QString sourceDir();
/// Writes `bytes` to `path`, creating folders on the way; false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
/// The whole content of `path`, or an empty array when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace tavlin::test
