#pragma once

namespace tavlin {

/// Where the text of a command line (help, version, a refusal) goes on Windows. Tavlin is a
/// GUI program there: it gets no console of its own, and its standard streams go nowhere
/// unless the caller redirected them.
enum class OutputRoute {
    Redirected,    ///< the stream is a file or a pipe: written there as it is
    ParentConsole, ///< the console of the program that started Tavlin (cmd, PowerShell)
    MessageBox,    ///< started from Explorer or a shortcut: no console to write to
};

/// The route for a text whose stream is `redirected` (a file or a pipe that the caller set up)
/// when the program that started Tavlin has a console, `parentConsole`. A redirection wins:
/// `tavlin --help > help.txt` in a console writes the file, not the console.
OutputRoute chooseOutputRoute(bool redirected, bool parentConsole);

} // namespace tavlin
