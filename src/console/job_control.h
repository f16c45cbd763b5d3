#pragma once
// Job control on a terminal. A stop (SIGTSTP, SIGTTIN, SIGTTOU) gives the terminal its saved
// settings back before the program stops; a continue (SIGCONT) in the foreground takes the
// terminal again and asks for the screen to be redrawn. The handlers do no more than that: the
// redraw is left to the loop that waits for input, which they wake through a descriptor.
//
// A SIGTSTP while the program's process group has the terminal stops the whole group, so that a
// parent in it stops as well. A stop signal that was ignored when the program started stays
// ignored.

namespace gj {

// False when the wake-up descriptor cannot be made; nothing is installed then.
bool InstallJobControl();
// Puts back the handlers that were there before and closes the descriptor.
void RemoveJobControl();
// Becomes readable at every continue; -1 while job control is not installed.
int JobControlWakeFd();
// True once after each continue in the foreground; empties the wake-up descriptor.
bool TakeRedrawRequest();

}  // namespace gj
