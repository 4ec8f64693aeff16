/*
 * Builds and reads the lines both ends of the command channel exchange, so the command and the
 * program share one format. requestLine and parseRequest mirror each other for well-formed
 * requests; answerBytes and keepAliveLine write the program's side, and readAnswer reads it back
 * from a buffer that may still be partial.
 */
#include "CommandProtocol.h"

#include "CommandRun.h"

#include <QString>

namespace tavlin::CommandProtocol {

QByteArray requestLine(const CommandRun::FreeRequest& request) {
    QByteArray line("free");
    // Example: mb 300 with cost gives "free 300 cost\n"; no mb and no cost gives "free\n".
    if (request.mb)
        line += ' ' + QByteArray::number(*request.mb);
    if (request.cost)
        line += " cost";
    return line + '\n';
}

std::optional<CommandRun::FreeRequest> parseRequest(const QByteArray& line) {
    // simplified() trims the line end and collapses blanks, so " free  300 \n" splits into "free"
    // and "300".
    QList<QByteArray> words = line.simplified().split(' ');
    CommandRun::FreeRequest request;
    // The size test keeps a lone "cost" from being taken as the flag; that line then fails the
    // "free" test below.
    if (words.size() > 1 && words.last() == "cost") {
        request.cost = true;
        words.removeLast();
    }
    if (words.isEmpty() || words.first() != "free" || words.size() > 2)
        return std::nullopt;
    if (words.size() == 2) {
        bool number = false;
        const int value = words.at(1).toInt(&number);
        if (!number || value < 0)
            return std::nullopt;
        request.mb = value;
    }
    return request;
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
            // Nothing after the first whole end line is read, so that line alone gives the exit
            // status.
            break;
        }
    }
    return heard;
}

} // namespace tavlin::CommandProtocol
