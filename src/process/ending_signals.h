#pragma once
// The asynchronous signals whose default action ends the program, named once: the console's
// handlers catch them, the careful writer holds them back while a step must not be cut in two,
// and job control blocks them while its own handlers run.
//
// Not among them: SIGPIPE and SIGXFSZ, which the menu and the commands for scripts ignore so that
// a closed pipe or a file size limit shows as a failed write; the signals of a fault of the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), which arrive at the
// instruction that caused them and must never be held; SIGKILL and SIGSTOP, which nothing holds.

#include <signal.h>

#include <array>

namespace gj {

// Ctrl+C first, then those that restore the terminal and end the program through the signal
// itself.
inline constexpr std::array kNamedEndingSignals = {SIGINT,  SIGTERM,   SIGHUP,    SIGQUIT, SIGALRM,
                                                   SIGUSR1, SIGUSR2,   SIGVTALRM, SIGPROF, SIGIO,
                                                   SIGPWR,  SIGSTKFLT, SIGXCPU};

// Calls visit(signal) for every ending signal: the named ones, then the real-time signals
// SIGRTMIN to SIGRTMAX, whose range the C library fixes only when the program runs.
template <typename Visit>
void ForEachEndingSignal(Visit visit) {
  for (const int signal : kNamedEndingSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

// Adds every ending signal to `set`.
inline void AddEndingSignals(sigset_t& set) {
  ForEachEndingSignal([&set](int signal) { sigaddset(&set, signal); });
}

// The exit code after Ctrl+C, and after the input ended before the program did.
inline constexpr int kExitInterrupted = 255;

}  // namespace gj
