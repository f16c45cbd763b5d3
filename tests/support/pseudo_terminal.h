#pragma once
// A pseudo-terminal pair for the tests that run a console or the program on a terminal.

#include <termios.h>

namespace gj::test {

struct PseudoTerminal {
  int master = -1;     // the test's side, closed on exec
  int terminal = -1;   // the side the console or the program runs on
  termios settings{};  // the terminal's settings as it was opened
  bool Opened() const { return master >= 0 && terminal >= 0; }
};

// Opens a pair; a failure fails the current test and leaves both descriptors -1.
PseudoTerminal OpenPseudoTerminal();

}  // namespace gj::test
