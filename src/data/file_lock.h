#pragma once
// The order between the programs that read and write one data file: a lock on the file itself
// (flock), never a lock file that a crash would leave behind. W holds an exclusive lock while it
// replaces or rewrites the file, a reader a shared one while it reads, so that no reader sees a
// rewrite half done and no two writers mix their content.
//
// The lock belongs to one open file description: the one that the step reads or writes through.
// Only regular files are locked, never a pipe or a device, and never a descriptor that the
// program did not open itself (standard input), whose lock another process may hold.

namespace gj {

enum class FileLock { kShared, kExclusive };

// Waits until the regular file open as `fd` is locked; a file system that keeps no locks leaves
// it unlocked, as every file was before. The lock goes with the last descriptor of the open.
void LockFile(int fd, FileLock kind);

}  // namespace gj
