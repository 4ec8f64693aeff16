#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlin::test {

QString fixturesDir() { return qEnvironmentVariable("TAVLIN_FIXTURES"); }

QString sourceDir() { return qEnvironmentVariable("TAVLIN_SOURCE_DIR"); }

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace tavlin::test
