#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavlin {

/// The bytes of the ordinary file at `path`; none when it is missing, no ordinary file (a pipe
/// of that name would hold the reader forever) or cannot be read.
std::optional<QByteArray> readOrdinaryFile(const QString& path);

/// Replaces the file at `path` by `bytes` atomically: the bytes go to a temporary file
/// beside it, which is renamed over the old file only when every byte was written. Any
/// failure (a folder that cannot be written, a full disk, a folder in the file's place)
/// returns false and leaves the old file, if any, whole.
bool replaceFile(const QString& path, const QByteArray& bytes);

} // namespace tavlin
