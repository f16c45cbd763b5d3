/*
 * Blocks the ending signals while a HeldSignals object lives, then puts back the signal mask it
 * found.
 */
#include "console/held_signals.h"

#include "console/process_cleanup.h"

namespace gj {

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kEndingSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace gj
