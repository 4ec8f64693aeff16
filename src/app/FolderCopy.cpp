#include "FolderCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace tavlin {

namespace {

// QDir::System lists dangling links too, which would otherwise be skipped unnoticed.
constexpr QDir::Filters kEverything =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

/// The entries below `dir` by path relative to it, sorted, each with its size in bytes
/// (-1 for a folder, so that a folder and an empty file differ).
std::vector<std::pair<QString, qint64>> listing(const QString& dir) {
    std::vector<std::pair<QString, qint64>> entries;
    const QDir base(dir);
    QDirIterator it(dir, kEverything, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        entries.emplace_back(base.relativeFilePath(entry.filePath()),
                             entry.isDir() ? -1 : entry.size());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool sameBytes(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    // Language files and pictures are a few KiB: read in blocks all the same.
    while (!first.atEnd()) {
        const QByteArray block = first.read(1 << 16);
        if (block.isEmpty() || block != second.read(block.size()))
            return false;
    }
    return second.atEnd() && first.error() == QFileDevice::NoError &&
           second.error() == QFileDevice::NoError;
}

} // namespace

bool copyFolder(const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir() || !QDir().mkpath(to))
        return false;
    const QDir source(from);
    const QDir target(to);
    QDirIterator it(from, kEverything, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString path = target.filePath(source.relativeFilePath(entry.filePath()));
        const bool copied =
            entry.isDir() ? QDir().mkpath(path) : QFile::copy(entry.filePath(), path);
        if (!copied)
            return false;
    }
    return true;
}

bool isLink(const QFileInfo& entry) {
    return entry.isSymLink() || entry.isJunction();
}

bool removeTree(const QString& path) {
    const QFileInfo entry(path);
    // To Windows a link to a folder is a folder that rmdir removes; elsewhere a link is a file.
    if (isLink(entry))
        return QFile::remove(path) || QDir().rmdir(path);
    if (!entry.exists())
        return true;
    if (!entry.isDir()) {
        // A read-only file keeps its folder on Windows until it may be written.
        return QFile::remove(path) ||
               (QFile::setPermissions(path, entry.permissions() | QFileDevice::WriteUser) &&
                QFile::remove(path));
    }
    // Not QDir::removeRecursively: given a link it empties what the link leads to, and below
    // the top it follows junctions.
    bool removed = true;
    QDirIterator it(path, kEverything);
    while (it.hasNext())
        removed = removeTree(it.next()) && removed;
    return QDir().rmdir(path) && removed;
}

bool sameFolders(const QString& a, const QString& b) {
    if (!QFileInfo(a).isDir() || !QFileInfo(b).isDir())
        return false;
    const auto first = listing(a);
    if (first != listing(b))
        return false;
    const QDir left(a);
    const QDir right(b);
    for (const auto& [path, size] : first) {
        if (size >= 0 && !sameBytes(left.filePath(path), right.filePath(path)))
            return false;
    }
    return true;
}

} // namespace tavlin
