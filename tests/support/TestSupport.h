#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tavlin::test {

/// Folder of the committed fixture files (tests/fixtures).
QString fixturesDir();
/// Root of the source tree.
QString sourceDir();
/// Writes `bytes` to `path`, creating folders on the way; false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
/// The whole content of `path`, or an empty array when it cannot be read.
QByteArray readFile(const QString& path);
/// Copies every file under the folder `from` to the same place under `to`; false when one
/// could not be written.
bool copyTree(const QString& from, const QString& to);

/// Runs `work` in a child process as a user who owns none of the test's files: tests run as
/// root, whom no file permission stops, so a read-only file or folder is only read-only for
/// such a child. The child is user and group "nobody" when the test runs as root, else the
/// test's own user. Returns what `work` returned (0 to 120), or nothing when the child could
/// not be started, could not give up root, threw or ended abnormally. `work` must not use
/// QtTest macros; it reports through its result, and the parent checks the files afterwards.
std::optional<int> runUnprivileged(const std::function<int()>& work);

} // namespace tavlin::test
