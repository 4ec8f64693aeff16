/*
 * Turns the argument list into one Action with its text or run options, checking combinations of
 * options before anything is chosen. Help and version win over the pairing rules, so "tavlin
 * --cost --help" still shows help. mayHoldQtOptions spots Qt's GUI options so that a refusal can
 * be read again after the GUI has removed them, and print writes the chosen text to the stream its
 * action calls for.
 */
#include "CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>

#include <algorithm>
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
    const QCommandLineOption free(
        QStringLiteral("free"),
        QStringLiteral("Free memory once: a run of MB megabytes more than is available, or of "
                       "the emergency size set in the configuration. A running Tavlin makes "
                       "the run. Exit status 0 when the run completed, 1 when it was refused."));
    const QCommandLineOption status(
        QStringLiteral("status"),
        QStringLiteral("Show the memory figures and the level, and exit."));
    const QCommandLineOption cost(
        QStringLiteral("cost"),
        QStringLiteral("With --free: wait a minute after a completed run, and tell what came "
                       "back from swap and disk in that minute."));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("With --status: print the figures as one JSON object on one line, with "
                       "keys in English and sizes in bytes (see tavlin(1))."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(free);
    parser.addOption(cost);
    parser.addOption(status);
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("MB"),
                                 QStringLiteral("With --free: the megabytes to free."),
                                 QStringLiteral("[MB]"));

    const QString tryHelp = QStringLiteral("Try '%1 --help' for more information.\n").arg(kCommand);
    // A parse failure, such as an unknown option, is refused with the parser's own message before
    // any of the checks below.
    if (!parser.parse(arguments))
        return {Action::Refuse,
                kCommand + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') + tryHelp};
    const QStringList positional = parser.positionalArguments();
    // Every refusal has the same shape: the command name, the reason, a line end and the hint to
    // try --help.
    const auto refuse = [&](const QString& why) {
        return CommandLine{Action::Refuse,
                           kCommand + QStringLiteral(": ") + why + QLatin1Char('\n') + tryHelp};
    };
    // These pairing checks run before help and version are handled; --cost and --json are excused
    // when --help or --version is given, but --free with --status is refused even then.
    if (parser.isSet(free) && parser.isSet(status))
        return refuse(QStringLiteral("--free and --status cannot be given together."));
    if (parser.isSet(cost) && !parser.isSet(free) && !parser.isSet(help) && !parser.isSet(version))
        return refuse(QStringLiteral("--cost goes with --free."));
    if (parser.isSet(json) && !parser.isSet(status) && !parser.isSet(help) &&
        !parser.isSet(version))
        return refuse(QStringLiteral("--json goes with --status."));
    // Only --free takes a positional size, and only when neither help nor version is asked.
    // Example: "tavlin --free 100 200" refuses "200" (index 1), while "tavlin 100" refuses "100"
    // (index 0).
    const bool takesSize = parser.isSet(free) && !parser.isSet(help) && !parser.isSet(version);
    if (positional.size() > (takesSize ? 1 : 0))
        return refuse(QStringLiteral("unexpected argument '") + positional.at(takesSize ? 1 : 0) +
                      QStringLiteral("'."));
    if (parser.isSet(help)) {
        // The parser's own usage line would name the program file, which sits in a private
        // folder behind the launcher.
        QString options = parser.helpText();
        // Keeps the option list of the parser's help and drops the usage line before it.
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
    // json is the fifth constructor argument, so the free size and cost keep their defaults here.
    if (parser.isSet(status))
        return {Action::Status, {}, std::nullopt, false, parser.isSet(json)};
    if (parser.isSet(free)) {
        // Without MB the size stays empty, which stands for the emergency size of the
        // configuration.
        if (positional.isEmpty())
            return {Action::Free, {}, std::nullopt, parser.isSet(cost)};
        // Whole megabytes in plain digits: a sign, a fraction or a group separator is no size.
        const QString& text = positional.constFirst();
        // The digit test turns away "-5", "+5", "1.5" and "1,000" before toInt sees them.
        bool number = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        // toInt clears number on overflow, so all-digit text too big for an int, such as
        // 99999999999, is refused like any other non-number; "0" passes as a size of zero.
        const int mb = number ? text.toInt(&number) : 0;
        if (!number)
            return refuse(QStringLiteral("'") + text +
                          QStringLiteral("' is no size in MB: give a whole number."));
        return {Action::Free, {}, mb, parser.isSet(cost)};
    }
    // No option of Tavlin's was given: the program starts as usual.
    return {Action::Run, {}};
}

bool CommandLine::mayHoldQtOptions(const QStringList& arguments) {
    // The options QGuiApplication and QApplication read, with one dash or two.
    static const QStringList qtOptions = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"),      QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),          QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),         QStringLiteral("reverse"),
        QStringLiteral("session"),       QStringLiteral("display"),
        QStringLiteral("name"),          QStringLiteral("style"),
        QStringLiteral("stylesheet"),    QStringLiteral("widgetcount"),
        QStringLiteral("nograb"),        QStringLiteral("dograb"),
        QStringLiteral("visual"),        QStringLiteral("ncols"),
        QStringLiteral("cmap"),          QStringLiteral("sync"),
    };
    // Starts at 1 to skip the program's name; words without a leading dash are not options.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString word = arguments.at(i);
        if (!word.startsWith(QLatin1Char('-')))
            continue;
        // Strips one or two dashes and any "=value", so "-style", "--style" and "--style=fusion"
        // all match "style".
        word.remove(0, word.startsWith(QLatin1String("--")) ? 2 : 1);
        if (qtOptions.contains(word.section(QLatin1Char('='), 0, 0)))
            return true;
    }
    return false;
}

void CommandLine::print() const {
    // Run carries no text, so nothing is printed.
    if (m_action == Action::Run)
        return;
    std::FILE* stream = m_action == Action::Refuse ? stderr : stdout;
    // The text goes out in the local 8-bit encoding and is flushed at once, so it is written
    // before the caller exits.
    std::fputs(m_text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace tavlin
