#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavlin {

/// Tavlin's command line: `--help` (`-h`), `--version` (`-v`), `--free [MB]` (one run of MB
/// megabytes more than is available, or of the emergency size without MB) and `--status`
/// (the memory figures, as text or with `--json` as one JSON object); anything else is refused.
/// Qt's own options (`-platform`, `-style` ...) are not Tavlin's: QGuiApplication takes them
/// out of the arguments, so the arguments read here must be what it left.
class CommandLine {
public:
    enum class Action {
        Run,         ///< no arguments of ours: start the program
        ShowHelp,    ///< print `text` on standard output, exit status 0
        ShowVersion, ///< print `text` on standard output, exit status 0
        Refuse,      ///< print `text` on standard error, exit status 2
        Free,        ///< one run of freeMB() megabytes more than is available
        Status,      ///< print the memory figures and the level
    };

    /// Exit status of a refused command line, as other command-line programs use it.
    static constexpr int UsageError = 2;

    /// Reads `arguments`, the program's name first. Never prints anything.
    static CommandLine read(const QStringList& arguments);

    Action action() const { return m_action; }
    /// The help or version text, or the error message; each ends with a new line.
    const QString& text() const { return m_text; }
    /// For Free: the megabytes given, or none for the emergency size.
    std::optional<int> freeMB() const { return m_freeMB; }
    /// For Free: wait a minute after a completed run and tell what it cost (`--cost`).
    bool cost() const { return m_cost; }
    /// For Status: the figures as one JSON object for scripts (`--json`), not as text.
    bool json() const { return m_json; }
    /// UsageError for a refused command line, otherwise 0.
    int exitStatus() const { return m_action == Action::Refuse ? UsageError : 0; }

    /// True when `arguments` (the program's name first) hold an option that Qt's GUI takes
    /// out of them (`-platform`, `-style`, `-reverse` ...): only then must a refused command
    /// line be read again once the GUI has taken its options. Without one, the refusal
    /// stands and needs no display.
    static bool mayHoldQtOptions(const QStringList& arguments);

    /// Prints the text on standard output or standard error, as its action asks.
    void print() const;

private:
    CommandLine(Action action, QString text, std::optional<int> freeMB = std::nullopt,
                bool cost = false, bool json = false)
        : m_action(action), m_text(std::move(text)), m_freeMB(freeMB), m_cost(cost), m_json(json) {}

    Action m_action;
    QString m_text;
    std::optional<int> m_freeMB;
    bool m_cost = false;
    bool m_json = false;
};

} // namespace tavlin
