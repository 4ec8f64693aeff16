#include "FileReplace.h"

#include <QSaveFile>

namespace tavlin {

bool replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered
    // QSaveFile flushes inside commit() and renames the truncated file all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size())
        return false; // the destructor removes the temporary file
    return file.commit();
}

} // namespace tavlin
