/*
 * Helps tests find the fixture and source folders through environment variables, read, write and
 * copy files, and run work in a forked child that gives up root first.
 */
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavlin::test {

// Empty when TAVLIN_FIXTURES is not set.
QString fixturesDir() {
    return qEnvironmentVariable("TAVLIN_FIXTURES");
}

QString sourceDir() {
    return qEnvironmentVariable("TAVLIN_SOURCE_DIR");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // If the folders cannot be made, the open below fails and the result is false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write also counts as failure.
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target is `to` plus the part of the source path after `from`: "/a/x/y.txt" under
        // "/a" goes to "/b/x/y.txt" under "/b". An unreadable source is written as an empty file.
        // Files copied before a failure stay.
        if (!writeFile(to + source.mid(from.size()), readFile(source)))
            return false;
    }
    return true;
}

#ifdef Q_OS_UNIX
std::optional<int> runUnprivileged(const std::function<int()>& work) {
    constexpr uid_t kNobody = 65534;
    // Codes the child ends with when it cannot do the work; `work` returns 0 to 120.
    constexpr int kNoDrop = 121;
    constexpr int kThrew = 122;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // Groups and group id are dropped before the user id, because once it is no longer root
        // the process could not change them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(kNoDrop);
        int result = kThrew;
        try {
            result = work();
        } catch (...) {
        }
        // _exit: the child must not run the parent's clean-up (temporary folders, QtTest).
        ::_exit(result);
    }
    int status = 0;
    // Waits again when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // Ending by a signal, or with a code above 120 such as kNoDrop or kThrew, gives nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 120)
        return std::nullopt;
    return WEXITSTATUS(status);
}
#else
std::optional<int> runUnprivileged(const std::function<int()>&) {
    return std::nullopt;
}
#endif

} // namespace tavlin::test
