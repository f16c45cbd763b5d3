#include "data/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "process/waking_timer.h"

namespace gj {
namespace {

// How often a blocked wait is woken to look at the clock, and the pause between tries where it
// cannot be woken.
constexpr std::chrono::milliseconds kClockLook{50};
constexpr std::chrono::milliseconds kTryPause{2};

}  // namespace

// The wait blocks in the kernel, which wakes it as soon as the holder lets go: a writer that only
// tried now and then would lose to a stream of readers.
LockOutcome LockFile(int fd, FileLock kind) {
  const int operation = kind == FileLock::kShared ? LOCK_SH : LOCK_EX;
  if (flock(fd, operation | LOCK_NB) == 0) return LockOutcome::kLocked;
  if (errno != EWOULDBLOCK && errno != EINTR) return LockOutcome::kNotKept;
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  const WakingTimer timer(kClockLook);
  // Without a timer the wait is made of short tries.
  const int wait = timer.Armed() ? operation : operation | LOCK_NB;
  while (std::chrono::steady_clock::now() < deadline) {
    if (flock(fd, wait) == 0) return LockOutcome::kLocked;
    if (errno != EINTR && errno != EWOULDBLOCK) return LockOutcome::kNotKept;
    if (!timer.Armed()) std::this_thread::sleep_for(kTryPause);
  }
  return LockOutcome::kHeldElsewhere;
}

}  // namespace gj
