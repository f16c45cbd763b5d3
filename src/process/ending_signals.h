#pragma once
// The asynchronous signals whose default action ends the program, named once: the console's
// handlers catch them, the careful writer holds them back while a step must not be cut in two,
// and job control blocks them while its own handlers run.
//
// Not among them: SIGPIPE and SIGXFSZ, which the menu and the commands for scripts ignore so that
// a closed pipe or a file size limit shows as a failed write; the fault signals (below), which
// arrive at the instruction that caused them and must never be held; SIGKILL and SIGSTOP, which
// nothing holds.

#include <signal.h>

#include <array>

namespace gj {

// Ctrl+C first, then those that restore the terminal and end the program through the signal
// itself.
inline constexpr std::array kNamedEndingSignals = {SIGINT,  SIGTERM,   SIGHUP,    SIGQUIT, SIGALRM,
                                                   SIGUSR1, SIGUSR2,   SIGVTALRM, SIGPROF, SIGIO,
                                                   SIGPWR,  SIGSTKFLT, SIGXCPU};

// The signals of a fault of the program itself (or an abort): never held, since a real fault
// cannot wait, but handled on a stack of their own, which cleans up and then lets the signal end
// the program by its default action.
inline constexpr std::array kFaultSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                             SIGILL,  SIGTRAP, SIGSYS};

// Calls visit(signal) for every ending signal: the named ones, then the real-time signals
// SIGRTMIN to SIGRTMAX, whose range the C library fixes only when the program runs.
template <typename Visit>
void ForEachEndingSignal(Visit visit) {
  for (const int signal : kNamedEndingSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

// The set of every ending signal, made on the first call: handlers are installed with it as
// their mask one signal at a time, and adding some forty signals to each would cost more than
// the rest of the start.
inline sigset_t EndingSignals() {
  static const sigset_t set = [] {
    sigset_t made;
    sigemptyset(&made);
    ForEachEndingSignal([&made](int signal) { sigaddset(&made, signal); });
    return made;
  }();
  return set;
}

// The exit code after Ctrl+C, and after the input ended before the program did.
inline constexpr int kExitInterrupted = 255;

}  // namespace gj
