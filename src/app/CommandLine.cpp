#include "CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>

#include <cstdio>

namespace tavlin {

namespace {

/// The name the user types: the launcher on the PATH, whatever the program file is called.
const QString kCommand = QStringLiteral("tavlin");

} // namespace

CommandLine CommandLine::read(const QStringList& arguments) {
    QCommandLineParser parser;
    // Single-dash words are one option each ("-platform", as Qt writes its own), never a
    // bundle of letters that could hide "-v" in "-reverse".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    const QString tryHelp = QStringLiteral("Try '%1 --help' for more information.\n").arg(kCommand);
    if (!parser.parse(arguments))
        return {Action::Refuse,
                kCommand + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') + tryHelp};
    if (!parser.positionalArguments().isEmpty())
        return {Action::Refuse, kCommand + QStringLiteral(": unexpected argument '") +
                                    parser.positionalArguments().constFirst() +
                                    QStringLiteral("'.\n") + tryHelp};
    if (parser.isSet(help)) {
        // The parser's own usage line would name the program file, which sits in a private
        // folder behind the launcher.
        QString options = parser.helpText();
        options = options.mid(options.indexOf(QStringLiteral("Options:")));
        return {Action::ShowHelp,
                QStringLiteral("Usage: %1 [options]\n"
                               "Watch physical memory and free it on request.\n"
                               "Without options, Tavlin starts in the notification area.\n"
                               "Qt's own options, such as -platform and -style, are accepted "
                               "too.\n\n")
                        .arg(kCommand) +
                    options};
    }
    if (parser.isSet(version))
        return {Action::ShowVersion, QString::fromLatin1(kProgramTitle) + QLatin1Char(' ') +
                                         QString::fromLatin1(kProgramVersionText) +
                                         QLatin1Char('\n')};
    return {Action::Run, {}};
}

void CommandLine::print() const {
    if (m_action == Action::Run)
        return;
    std::FILE* stream = m_action == Action::Refuse ? stderr : stdout;
    std::fputs(m_text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace tavlin
