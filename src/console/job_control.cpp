#include "console/job_control.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

#include "console/terminal.h"
#include "process/ending_signals.h"

namespace gj {
namespace {

constexpr std::array kStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t kReadEnd = 0;
constexpr std::size_t kWriteEnd = 1;

// What the handlers need, kept where they can reach it.
struct JobControlState {
  volatile sig_atomic_t redrawRequested = 0;
  std::array<int, 2> wake{-1, -1};
  std::array<struct sigaction, kStopSignals.size()> previousStop{};
  std::array<bool, kStopSignals.size()> stopHandled{};
  struct sigaction previousContinue {};
};

JobControlState jobs;

// A stop never makes an interrupted system call fail, as a stop without a handler would not;
// only SIGTTIN comes without restart: it is raised by the console's own read in the background,
// which must come back and look at the foreground again.
int FlagsFor(int signal) {
  return signal == SIGTTIN ? 0 : SA_RESTART;
}

void SetHandler(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  // Blocked while any of the handlers runs, so that they never interleave: the job-control
  // signals and those of the exit handlers.
  action.sa_mask = EndingSignals();
  for (int blocked : kStopSignals) sigaddset(&action.sa_mask, blocked);
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = FlagsFor(signal);
  sigaction(signal, &action, previous);
}

// Gives the terminal back and stops as the signal's default action would. A SIGTSTP in the
// foreground stops the whole process group, as the suspend key would, so that a parent in it
// (make, sh -c) stops too and its shell takes the terminal back; the other stops are the
// program's own. The stop happens inside kill or raise, with the signal unblocked; Linux
// discards it in an orphaned process group, and then the call returns at once. Either way the
// terminal is taken again afterwards (the SIGCONT handler, which follows, finds it taken).
void OnStop(int signal) {
  const int savedErrno = errno;
  const bool wholeGroup = signal == SIGTSTP && OwnGroupInForeground();
  ReleaseTerminal();
  SetHandler(signal, SIG_DFL, nullptr);
  sigset_t own{};
  sigemptyset(&own);
  sigaddset(&own, signal);
  sigprocmask(SIG_UNBLOCK, &own, nullptr);
  if (wholeGroup) {
    kill(0, SIGTSTP);
  } else {
    raise(signal);
  }
  sigprocmask(SIG_BLOCK, &own, nullptr);
  SetHandler(signal, OnStop, nullptr);
  RetakeTerminal();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  if (RetakeTerminal()) jobs.redrawRequested = 1;
  // A full pipe wakes the loop as well as this byte would.
  const char wakeUp = 0;
  [[maybe_unused]] const ssize_t written = write(jobs.wake[kWriteEnd], &wakeUp, 1);
  errno = savedErrno;
}

}  // namespace

bool InstallJobControl() {
  if (pipe2(jobs.wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
  jobs.redrawRequested = 0;
  for (std::size_t k = 0; k < kStopSignals.size(); ++k) {
    sigaction(kStopSignals[k], nullptr, &jobs.previousStop[k]);
    jobs.stopHandled[k] = jobs.previousStop[k].sa_handler != SIG_IGN;
    if (jobs.stopHandled[k]) SetHandler(kStopSignals[k], OnStop, nullptr);
  }
  SetHandler(SIGCONT, OnContinue, &jobs.previousContinue);
  return true;
}

void RemoveJobControl() {
  for (std::size_t k = 0; k < kStopSignals.size(); ++k) {
    if (jobs.stopHandled[k]) sigaction(kStopSignals[k], &jobs.previousStop[k], nullptr);
    jobs.stopHandled[k] = false;
  }
  sigaction(SIGCONT, &jobs.previousContinue, nullptr);
  for (int& fd : jobs.wake) {
    close(fd);
    fd = -1;
  }
  jobs.redrawRequested = 0;
}

int JobControlWakeFd() {
  return jobs.wake[kReadEnd];
}

bool TakeRedrawRequest() {
  constexpr std::size_t kDrainBlock = 64;
  std::array<char, kDrainBlock> drained{};
  while (read(jobs.wake[kReadEnd], drained.data(), drained.size()) > 0) {
  }
  if (jobs.redrawRequested == 0) return false;
  jobs.redrawRequested = 0;
  return true;
}

}  // namespace gj
