/*
 * Opens a pseudo-terminal pair and keeps each descriptor with one owner. The value -1 marks a side
 * not held; moving, releasing and closing leave it behind, so that no descriptor is closed twice.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <utility>

namespace gj::test {

PseudoTerminal::~PseudoTerminal() {
  Close();
}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(std::exchange(other.master_, -1)),
      terminal_(std::exchange(other.terminal_, -1)),
      settings_(other.settings_) {}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
  // Without this test a self-move would close the pair it is meant to keep.
  if (this != &other) {
    // The pair held so far is closed first, or its descriptors would leak.
    Close();
    master_ = std::exchange(other.master_, -1);
    terminal_ = std::exchange(other.terminal_, -1);
    settings_ = other.settings_;
  }
  return *this;
}

int PseudoTerminal::ReleaseMaster() {
  return std::exchange(master_, -1);
}

int PseudoTerminal::ReleaseTerminal() {
  return std::exchange(terminal_, -1);
}

void PseudoTerminal::Close() {
  if (master_ >= 0) close(std::exchange(master_, -1));
  if (terminal_ >= 0) close(std::exchange(terminal_, -1));
}

PseudoTerminal OpenPseudoTerminal() {
  int master = -1;
  int terminal = -1;
  const bool opened = openpty(&master, &terminal, nullptr, nullptr, nullptr) == 0;
  EXPECT_TRUE(opened) << "no pseudo-terminal";
  if (!opened) return {};
  // A program started by exec must not inherit the master side, or it would keep that side open
  // after the test closes it.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  termios settings{};
  EXPECT_EQ(tcgetattr(terminal, &settings), 0);
  return {master, terminal, settings};
}

}  // namespace gj::test
