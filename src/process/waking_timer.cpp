#include "process/waking_timer.h"

#include <unistd.h>

namespace gj {
namespace {

constexpr int kWakingSignal = SIGURG;

void WokenUp(int) {}

}  // namespace

WakingTimer::WakingTimer(std::chrono::milliseconds tick) {
  struct sigaction action {};
  action.sa_handler = WokenUp;  // no SA_RESTART: the call that waits ends
  sigemptyset(&action.sa_mask);
  sigaction(kWakingSignal, &action, &previousAction_);
  sigset_t waking;
  sigemptyset(&waking);
  sigaddset(&waking, kWakingSignal);
  pthread_sigmask(SIG_UNBLOCK, &waking, &previousMask_);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = kWakingSignal;
  event._sigev_un._tid = gettid();
  if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(tick);
  const timespec every{seconds.count(), std::chrono::nanoseconds(tick - seconds).count()};
  const itimerspec ticks{every, every};
  armed_ = timer_settime(timer_, 0, &ticks, nullptr) == 0;
  if (!armed_) timer_delete(timer_);
}

WakingTimer::~WakingTimer() {
  if (armed_) timer_delete(timer_);
  // A tick that came after the last wait is taken here, by the handler, before it goes.
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  sigaction(kWakingSignal, &previousAction_, nullptr);
}

}  // namespace gj
