#pragma once

// Fixture trees for the tests of the largest holders: a root folder that stands for "/", with
// /proc files as the kernel writes them and the user's cgroup units.

#include "MemoryHolders.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace tavlin::test {

/// Files of a tree by their paths under its root.
using Files = QMap<QString, QByteArray>;

inline constexpr qint64 KiB = 1024;
inline constexpr qint64 MiB = 1024 * KiB;
inline constexpr std::uint32_t kUser = 1000;
inline const QString kManager =
    QStringLiteral("sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service");
// What a file's content says to make a folder, a named pipe or a link in its place.
inline const QByteArray kFolder = "<folder>";
inline const QByteArray kPipe = "<pipe>";
inline const QByteArray kLinkTo = "->";

inline const std::vector<std::string> kApplicationFolders{
    "/home/ada/.local/share/applications", "/usr/share/applications",
    "/var/lib/flatpak/exports/share/applications", "/var/lib/snapd/desktop/applications"};

/// A root folder that stands for "/".
class Tree {
public:
    bool valid() const { return m_dir.isValid(); }
    std::string root() const { return QFile::encodeName(m_dir.path()).toStdString(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    /// Writes `relative`: a file with `content`, a folder (kFolder), a named pipe (kPipe) or
    /// a link (kLinkTo followed by its target).
    bool write(const QString& relative, const QByteArray& content) const {
        const QString file = path(relative);
        if (content == kFolder)
            return QDir().mkpath(file);
        if (content == kPipe) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            return ::mkfifo(QFile::encodeName(file).constData(), 0644) == 0;
        }
        if (content.startsWith(kLinkTo)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            return QFile::link(QString::fromUtf8(content.mid(kLinkTo.size())), file);
        }
        return tavlin::test::writeFile(file, content);
    }
    bool write(const Files& files) const {
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (!write(it.key(), it.value()))
                return false;
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
};

inline QByteArray status(const QByteArray& name, std::uint32_t uid, std::optional<int> rssKiB,
                         int swapKiB = 0) {
    const QByteArray id = QByteArray::number(uid);
    QByteArray memory;
    if (rssKiB)
        memory = "VmPeak:\t  900000 kB\nVmRSS:\t" + QByteArray::number(*rssKiB) + " kB\nVmSwap:\t" +
                 QByteArray::number(swapKiB) + " kB\n";
    return "Name:\t" + name + "\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t" + id + "\t" + id +
           "\t" + id + "\t" + id + "\nGid:\t100\t100\t100\t100\n" + memory + "Threads:\t1\n";
}

inline QByteArray rollup(int pssKiB, int swapPssKiB) {
    return "55d0c0de0000-7ffc0de00000 ---p 00000000 00:00 0          [rollup]\nRss:  " +
           QByteArray::number(pssKiB * 2) + " kB\nPss:  " + QByteArray::number(pssKiB) +
           " kB\nPss_Anon:  " + QByteArray::number(pssKiB / 2) +
           " kB\nSwapPss:  " + QByteArray::number(swapPssKiB) + " kB\n";
}

/// A process of `uid` with its status and smaps_rollup.
inline Files process(const QString& pid, const QByteArray& name, std::uint32_t uid, int pssKiB,
                     int swapPssKiB = 0) {
    return {{"proc/" + pid + "/status", status(name, uid, pssKiB * 2, swapPssKiB * 2)},
            {"proc/" + pid + "/smaps_rollup", rollup(pssKiB, swapPssKiB)}};
}

inline Files operator+(Files a, const Files& b) {
    a.insert(b);
    return a;
}

/// "name size" for each holder, sizes in `unit` bytes.
inline QStringList shown(const tavlin::HolderList& list, qint64 unit) {
    QStringList lines;
    for (const auto& holder : list.largest)
        lines << QString::fromStdString(holder.name) + " " + QString::number(holder.bytes / unit);
    return lines;
}

} // namespace tavlin::test
