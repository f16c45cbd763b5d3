#pragma once

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

// The menu loop: draw the menu, read one key, run its command; until E (or the end of input).
void RunMainMenu(Console& console, Workspace& workspace);

// The whole program after its arguments: start the console, set the start values, run the menu.
// Returns the exit code.
int RunProgram(int inputFd, int outputFd);

}  // namespace gj
