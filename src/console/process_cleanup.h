#pragma once
// What an abnormal end of the program undoes, and the handlers that undo it: the terminal's raw
// mode and the one temporary file that must not outlive the run.
//
// Ctrl+C (SIGINT) stands for Ctrl+Break: "^C", a line end, exit code 255. SIGTERM, SIGHUP and
// SIGQUIT restore and then end the program through the signal itself; in raw mode on a terminal a
// line end comes first, so that the cursor is at the start of a fresh line. A closed pipe shows as
// a failed write (SIGPIPE is ignored). An uncaught exception restores before the program aborts.

#include <signal.h>

#include <array>
#include <string_view>

namespace gj {

inline constexpr int kExitInterrupted = 255;

// The signals whose handlers end the program: Ctrl+C, then those that restore and end it through
// the signal itself.
inline constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The console's output descriptor receives the "^C".
void InstallExitHandlers(int outputFd);
// Puts back the handlers that were there before.
void RemoveExitHandlers();

// The file is removed by the handlers and the run-time error report until it is forgotten. One at
// a time; false when the path is too long to be held (nothing is registered then).
bool RegisterTemporaryFile(std::string_view path);
void ForgetTemporaryFile();
// Removes the registered file now. Async-signal-safe.
void RemoveTemporaryFile();

}  // namespace gj
