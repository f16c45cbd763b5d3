#pragma once
// A blocking call that must not wait for ever: while a WakingTimer lives, this thread is sent
// SIGURG at every tick, through a handler that does nothing and does not restart the call, so a
// blocking call (a lock's wait) ends with EINTR and its caller can look at the clock. SIGURG does
// nothing by default and the program uses it for nothing else.

#include <signal.h>
#include <time.h>

#include <chrono>

namespace gj {

class WakingTimer {
 public:
  explicit WakingTimer(std::chrono::milliseconds tick);
  ~WakingTimer();
  WakingTimer(const WakingTimer&) = delete;
  WakingTimer& operator=(const WakingTimer&) = delete;

  // False when no timer could be made: a blocking call would then not be woken.
  bool Armed() const { return armed_; }

 private:
  timer_t timer_{};
  bool armed_ = false;
  struct sigaction previousAction_ {};
  sigset_t previousMask_{};
};

}  // namespace gj
