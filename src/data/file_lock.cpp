/*
 * Blocks in flock until the descriptor's lock is granted.
 */
#include "data/file_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace gj {

void LockFile(int fd, FileLock kind) {
  const int operation = kind == FileLock::kShared ? LOCK_SH : LOCK_EX;
  // Only a wait interrupted by a signal is retried.
  while (flock(fd, operation) != 0 && errno == EINTR) {
  }
}

}  // namespace gj
