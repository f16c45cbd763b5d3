#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>

namespace gj::test {

PseudoTerminal OpenPseudoTerminal() {
  PseudoTerminal pty;
  const bool opened = openpty(&pty.master, &pty.terminal, nullptr, nullptr, nullptr) == 0;
  EXPECT_TRUE(opened) << "no pseudo-terminal";
  if (!opened) return {};
  fcntl(pty.master, F_SETFD, FD_CLOEXEC);
  EXPECT_EQ(tcgetattr(pty.terminal, &pty.settings), 0);
  return pty;
}

}  // namespace gj::test
