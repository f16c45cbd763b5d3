#pragma once
// A pseudo-terminal pair for the tests that run a console or the program on a terminal. The pair
// owns both descriptors and closes them when it goes, also when a failed assertion ends a test
// early; a side that someone else is to close is released first.

#include <termios.h>

namespace gj::test {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  PseudoTerminal(int master, int terminal, const termios& settings)
      : master_(master), terminal_(terminal), settings_(settings) {}
  ~PseudoTerminal();
  PseudoTerminal(PseudoTerminal&& other) noexcept;
  PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Opened() const { return master_ >= 0 && terminal_ >= 0; }
  int Master() const { return master_; }      // the test's side, closed on exec
  int Terminal() const { return terminal_; }  // the side the console or the program runs on
  const termios& Settings() const { return settings_; }  // the terminal's, as it was opened

  // The side, which the caller closes from now on; -1 here afterwards.
  int ReleaseMaster();
  int ReleaseTerminal();

 private:
  void Close();

  int master_ = -1;
  int terminal_ = -1;
  termios settings_{};
};

// Opens a pair; a failure fails the current test and leaves it without descriptors.
PseudoTerminal OpenPseudoTerminal();

}  // namespace gj::test
