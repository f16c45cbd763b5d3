#include "process/held_signals.h"

#include "process/ending_signals.h"

namespace gj {

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  AddEndingSignals(held);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace gj
