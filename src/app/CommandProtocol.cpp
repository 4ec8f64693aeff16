#include "CommandProtocol.h"

#include "CommandRun.h"

#include <QString>

namespace tavlin::CommandProtocol {

QByteArray requestLine(std::optional<int> mb) {
    return mb ? "free " + QByteArray::number(*mb) + '\n' : QByteArray("free\n");
}

bool parseRequest(const QByteArray& line, std::optional<int>& mb) {
    const QByteArray text = line.trimmed();
    if (text == "free") {
        mb.reset();
        return true;
    }
    if (!text.startsWith("free "))
        return false;
    bool number = false;
    const int value = text.mid(5).toInt(&number);
    if (!number || value < 0)
        return false;
    mb = value;
    return true;
}

QByteArray answerBytes(const QStringList& entries, int exitStatus) {
    QByteArray answer;
    for (const QString& entry : entries)
        answer += "log " + entry.toUtf8().replace('\n', ' ') + '\n';
    return answer + "end " + QByteArray::number(exitStatus) + '\n';
}

QByteArray keepAliveLine() {
    return QByteArrayLiteral("wait\n");
}

Heard readAnswer(const QByteArray& answer) {
    Heard heard;
    // Whole lines only: the last one may still be on its way.
    qsizetype start = 0;
    for (qsizetype end; (end = answer.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArray line = answer.mid(start, end - start);
        if (line.startsWith("log ")) {
            heard.entries.append(QString::fromUtf8(line.mid(4)));
        } else if (line.startsWith("end ")) {
            // A status that is no number is no success.
            bool number = false;
            const int status = line.mid(4).toInt(&number);
            heard.exitStatus = number ? status : CommandRun::Refused;
            break;
        }
    }
    return heard;
}

} // namespace tavlin::CommandProtocol
