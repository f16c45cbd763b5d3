#pragma once
// The asynchronous signals that end the program, named once: the console's handlers catch them,
// the careful writer holds them back while a step must not be cut in two, and job control blocks
// them while its own handlers run.

#include <signal.h>

#include <array>

namespace gj {

// Ctrl+C, then those that restore the terminal and end the program through the signal itself.
inline constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The exit code after Ctrl+C, and after the input ended before the program did.
inline constexpr int kExitInterrupted = 255;

}  // namespace gj
