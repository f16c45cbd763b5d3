#include "console/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace gj {
namespace {

// What the restore needs, kept where a signal handler can reach it.
struct TerminalState {
  volatile sig_atomic_t rawMode = 0;
  int fd = -1;
  termios saved{};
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

}  // namespace

bool EnterRawMode(int fd) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return false;
  terminal.saved = saved;
  terminal.fd = fd;
  // The handlers may restore from here on; the saved copy must be in place before they look.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminal.rawMode = 1;
  const termios raw = RawSettings(saved);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    terminal.rawMode = 0;
    return false;
  }
  return true;
}

void RestoreTerminal() {
  if (terminal.rawMode == 0) return;
  terminal.rawMode = 0;
  tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
}

bool RawModeOn() {
  return terminal.rawMode != 0;
}

}  // namespace gj
