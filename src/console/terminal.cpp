#include "console/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

namespace gj {
namespace {

// What the restore and the retake need, kept where a signal handler can reach it. Only the
// handlers and EnterRawMode (with the signals blocked) write it, and the handlers block each
// other, so no two writers meet.
struct TerminalState {
  volatile sig_atomic_t held = 0;     // the console runs on the terminal and takes it when it can
  volatile sig_atomic_t rawMode = 0;  // the raw settings are on; `saved` is to be put back
  int fd = -1;
  termios saved{};
  termios applied{};  // the raw settings as the terminal reported them once they were set
};

TerminalState terminal;

// No canonical input, no echo, no flow control, no output processing; the interrupt character
// still raises SIGINT, the suspend and quit characters arrive as bytes.
termios RawSettings(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  settings.c_lflag |= ISIG;
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
  settings.c_cc[VQUIT] = _POSIX_VDISABLE;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

bool SameSettings(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag || cfgetispeed(&a) != cfgetispeed(&b) ||
      cfgetospeed(&a) != cfgetospeed(&b)) {
    return false;
  }
  for (std::size_t k = 0; k < NCCS; ++k) {
    if (a.c_cc[k] != b.c_cc[k]) return false;
  }
  return true;
}

// Saves the settings the terminal has now, unless they are the raw ones set before (a stop that
// nobody noticed), and enters raw mode over the saved ones.
bool TakeTerminal() {
  termios current{};
  if (tcgetattr(terminal.fd, &current) != 0) return false;
  if (!SameSettings(current, terminal.applied)) {
    terminal.rawMode = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminal.saved = current;
  }
  const termios raw = RawSettings(terminal.saved);
  // A handler that sees raw mode on must find the whole saved copy in place.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminal.rawMode = 1;
  if (tcsetattr(terminal.fd, TCSANOW, &raw) != 0) {
    terminal.rawMode = 0;
    return false;
  }
  if (tcgetattr(terminal.fd, &terminal.applied) != 0) terminal.applied = raw;
  return true;
}

}  // namespace

bool EnterRawMode(int fd) {
  termios probe{};
  if (tcgetattr(fd, &probe) != 0) return false;
  sigset_t all{};
  sigset_t previous{};
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  terminal.fd = fd;
  terminal.held = 1;
  const bool entered = !TerminalInForeground() || TakeTerminal();
  if (!entered) terminal.held = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return entered;
}

void RestoreTerminal() {
  terminal.held = 0;
  ReleaseTerminal();
}

void ReleaseTerminal() {
  if (terminal.rawMode == 0) return;
  terminal.rawMode = 0;
  if (TerminalInForeground()) tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
}

bool RetakeTerminal() {
  if (terminal.held == 0) return false;
  if (!TerminalInForeground()) {
    // Whoever has the foreground has set the terminal as it needs; nothing of it is ours now.
    terminal.rawMode = 0;
    return false;
  }
  return TakeTerminal();
}

bool RawModeOn() {
  return terminal.rawMode != 0;
}

bool TerminalInForeground() {
  const pid_t group = tcgetpgrp(terminal.fd);
  return group == -1 || group == getpgrp();
}

bool OwnGroupInForeground() {
  return tcgetpgrp(terminal.fd) == getpgrp();
}

}  // namespace gj
