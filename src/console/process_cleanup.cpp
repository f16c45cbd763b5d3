#include "console/process_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <exception>

#include "bytes/write_all.h"
#include "console/terminal.h"
#include "process/ending_signals.h"
#include "process/temporary_registry.h"
#include "text/text_stream.h"

namespace gj {
namespace {

constexpr std::string_view kInterruptNotice = "^C\r\n";
// The fault handlers' own stack: a fault may come from a stack that has no room left.
constexpr std::size_t kFaultStackSize = 64 * 1024;

// What the handlers need, kept where they can reach it; they use write(2) and tcsetattr on it only.
struct CleanupState {
  int outputFd = STDOUT_FILENO;
  bool outputIsTerminal = false;
  // Of each ending signal, by its number.
  std::array<struct sigaction, NSIG> previousEnding{};
  struct sigaction previousPipe {};
  struct sigaction previousFileSize {};
  std::terminate_handler previousTerminate = nullptr;
  // Of each fault signal, by its number.
  std::array<struct sigaction, NSIG> previousFault{};
  bool ownFaultStack = false;
  alignas(16) std::array<char, kFaultStackSize> faultStack{};
};

CleanupState cleanup;

void OnInterrupt(int) {
  RemoveTemporaryFile();
  WriteAll(cleanup.outputFd, kInterruptNotice);
  RestoreTerminal();
  _exit(kExitInterrupted);
}

// Restore, then let the signal end the program as it would have, so the caller sees it.
void OnTerminatingSignal(int signal) {
  RemoveTemporaryFile();
  // On the terminal, what the shell writes next ("Terminated", its prompt) starts a line.
  if (cleanup.outputIsTerminal && RawModeOn()) WriteAll(cleanup.outputFd, kLineEnd);
  RestoreTerminal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);  // delivered when the handler returns and the signal is unblocked
}

// Clean up, then the signal once more under the action that was there before (the default, in the
// program): a real fault comes again as the instruction runs again, a raised one when the handler
// returns, and either ends the program as it would have.
void OnFault(int signal) {
  RemoveTemporaryFile();
  RestoreTerminal();
  struct sigaction& previous = cleanup.previousFault[static_cast<std::size_t>(signal)];
  if (previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
  sigaction(signal, &previous, nullptr);
  raise(signal);
}

[[noreturn]] void OnTerminate() {
  RemoveTemporaryFile();
  RestoreTerminal();
  if (cleanup.previousTerminate != nullptr) cleanup.previousTerminate();
  std::abort();
}

void InstallHandler(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = EndingSignals();
  sigaction(signal, &action, &previous);
}

// Every ending signal but Ctrl+C restores and then acts as it would have.
void InstallEndingHandler(int signal) {
  if (signal >= NSIG) return;
  InstallHandler(signal, signal == SIGINT ? OnInterrupt : OnTerminatingSignal,
                 cleanup.previousEnding[static_cast<std::size_t>(signal)]);
}

void InstallFaultHandlers() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = cleanup.faultStack.data();
    own.ss_size = cleanup.faultStack.size();
    cleanup.ownFaultStack = sigaltstack(&own, nullptr) == 0;
  }
  for (const int signal : kFaultSignals) {
    struct sigaction action {};
    action.sa_handler = OnFault;
    action.sa_flags = SA_ONSTACK;
    action.sa_mask = EndingSignals();
    sigaction(signal, &action, &cleanup.previousFault[static_cast<std::size_t>(signal)]);
  }
}

void RemoveFaultHandlers() {
  for (const int signal : kFaultSignals) {
    sigaction(signal, &cleanup.previousFault[static_cast<std::size_t>(signal)], nullptr);
  }
  if (cleanup.ownFaultStack) {
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
    cleanup.ownFaultStack = false;
  }
}

void RemoveEndingHandler(int signal) {
  if (signal >= NSIG) return;
  sigaction(signal, &cleanup.previousEnding[static_cast<std::size_t>(signal)], nullptr);
}

}  // namespace

void InstallExitHandlers(int outputFd) {
  cleanup.outputFd = outputFd;
  cleanup.outputIsTerminal = isatty(outputFd) == 1;
  ForEachEndingSignal(InstallEndingHandler);
  InstallHandler(SIGPIPE, SIG_IGN, cleanup.previousPipe);
  // A file size limit shows as a failed write (EFBIG), like a full disk, not as the end.
  InstallHandler(SIGXFSZ, SIG_IGN, cleanup.previousFileSize);
  InstallFaultHandlers();
  cleanup.previousTerminate = std::set_terminate(OnTerminate);
}

void RemoveExitHandlers() {
  ForEachEndingSignal(RemoveEndingHandler);
  sigaction(SIGPIPE, &cleanup.previousPipe, nullptr);
  sigaction(SIGXFSZ, &cleanup.previousFileSize, nullptr);
  RemoveFaultHandlers();
  std::set_terminate(cleanup.previousTerminate);
  cleanup.outputFd = STDOUT_FILENO;
  cleanup.outputIsTerminal = false;
}

}  // namespace gj
