/*
 * Restores the saved mask instead of unblocking, so signals blocked before the hold stay blocked.
 */
#include "process/held_signals.h"

#include "process/ending_signals.h"

namespace gj {

HeldSignals::HeldSignals() {
  const sigset_t held = EndingSignals();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace gj
