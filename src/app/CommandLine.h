#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace tavlin {

/// Tavlin's command line: `--help` (`-h`) and `--version` (`-v`); anything else is refused.
/// Qt's own options (`-platform`, `-style` ...) are not Tavlin's: QGuiApplication takes them
/// out of the arguments, so the arguments read here must be what it left.
class CommandLine {
public:
    enum class Action {
        Run,         ///< no arguments of ours: start the program
        ShowHelp,    ///< print `text` on standard output, exit status 0
        ShowVersion, ///< print `text` on standard output, exit status 0
        Refuse,      ///< print `text` on standard error, exit status 2
    };

    /// Exit status of a refused command line, as other command-line programs use it.
    static constexpr int UsageError = 2;

    /// Reads `arguments`, the program's name first. Never prints anything.
    static CommandLine read(const QStringList& arguments);

    Action action() const { return m_action; }
    /// The help or version text, or the error message; each ends with a new line.
    const QString& text() const { return m_text; }
    /// UsageError for a refused command line, otherwise 0.
    int exitStatus() const { return m_action == Action::Refuse ? UsageError : 0; }

    /// Prints the text on standard output or standard error, as its action asks.
    void print() const;

private:
    CommandLine(Action action, QString text) : m_action(action), m_text(std::move(text)) {}

    Action m_action;
    QString m_text;
};

} // namespace tavlin
