#pragma once
// What an abnormal end of the program undoes, and the handlers that undo it: the terminal's raw
// mode and the one temporary file that must not outlive the run (process/temporary_registry.h).
//
// Ctrl+C (SIGINT) stands for Ctrl+Break: "^C", a line end, exit code 255. Every other ending
// signal (SIGTERM, SIGHUP, SIGQUIT, SIGALRM, the real-time ones, ...: process/ending_signals.h)
// restores and then ends the program through the signal itself; in raw mode on a terminal a line
// end comes first, so that the cursor is at the start of a fresh line. A closed pipe and a file
// size limit show as failed writes (SIGPIPE and SIGXFSZ are ignored). A fault signal (SIGABRT,
// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) is never held; its handler runs on a stack of
// its own, removes the temporary file, restores the terminal and lets the signal end the program
// by its default action. An uncaught exception restores before the program aborts.

namespace gj {

// The console's output descriptor receives the "^C".
void InstallExitHandlers(int outputFd);
// Puts back the handlers that were there before.
void RemoveExitHandlers();

}  // namespace gj
