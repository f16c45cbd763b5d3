#pragma once
// Holds back the signals that end the program (every one of process/ending_signals.h), so that a
// step that must not be cut in two runs to its end first.

#include <signal.h>

namespace gj {

// While the object lives, the ending signals are blocked; one that arrives meanwhile takes effect
// when the object goes.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace gj
