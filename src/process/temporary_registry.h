#pragma once
// The one temporary file that must not outlive the run: the careful writer registers it while it
// exists under a name, and every abnormal way out of the program (a signal handler, the run-time
// error report, an uncaught exception) removes it.

#include <string_view>

namespace gj {

// The file `name` of the directory open as `directoryFd` (AT_FDCWD: `name` is a path) is removed
// by RemoveTemporaryFile until it is forgotten; the descriptor must stay open meanwhile. One at a
// time; false when the name is too long to be held (nothing is registered then).
bool RegisterTemporaryFile(int directoryFd, std::string_view name);
void ForgetTemporaryFile();
// Removes the registered file now. Async-signal-safe.
void RemoveTemporaryFile();

}  // namespace gj
