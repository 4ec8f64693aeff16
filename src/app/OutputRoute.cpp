/*
 * Picks where Windows command-line text goes: a redirection first, then the parent's console, else
 * a message box.
 */
#include "OutputRoute.h"

namespace tavlin {

OutputRoute chooseOutputRoute(bool redirected, bool parentConsole) {
    if (redirected)
        return OutputRoute::Redirected;
    return parentConsole ? OutputRoute::ParentConsole : OutputRoute::MessageBox;
}

} // namespace tavlin
