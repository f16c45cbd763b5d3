#pragma once
// The order between the programs that read and write one data file: a lock on the file itself
// (flock), never a lock file that a crash would leave behind. W holds an exclusive lock while it
// replaces or rewrites the file, a reader a shared one while it reads, so that no reader sees a
// rewrite half done and no two writers mix their content.
//
// Anyone who may read a file may lock it, so no lock is waited for long: a writer that cannot
// have its lock within kLockWait fails, a reader reads without it (data/data_file.h says how).
//
// The lock belongs to one open file description: the one that the step reads or writes through.
// Only regular files are locked, never a pipe or a device, and never a descriptor that the
// program did not open itself (standard input), whose lock another process may hold.

#include <chrono>

namespace gj {

enum class FileLock { kShared, kExclusive };

// How long a lock is tried for before another process is taken to hold it.
inline constexpr std::chrono::milliseconds kLockWait{3000};

enum class LockOutcome {
  kLocked,
  kNotKept,        // the file system keeps no locks: the file is used unlocked, as ever
  kHeldElsewhere,  // another process held a conflicting lock for the whole kLockWait
};

// Tries to lock the regular file open as `fd` until kLockWait has passed. The lock goes with the
// last descriptor of the open. Nothing but the time ends the wait (a signal that ends the program
// still ends it).
LockOutcome LockFile(int fd, FileLock kind);

}  // namespace gj
