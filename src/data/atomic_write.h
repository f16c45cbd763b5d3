#pragma once
// Writing the data file so that no failure destroys the file it replaces, and the file keeps
// what makes it the same file to its users: its owner, its group, its links, its access rights.

#include <string>
#include <string_view>

#include "data/temporary_file.h"

namespace gj {

// Gives the file at `path` the content `content`. The name is opened first, following symbolic
// links as the kernel follows them (a link it refuses, as fs.protected_symlinks refuses another
// user's link in a sticky directory, refuses the write); everything after works on what that
// open found. An existing regular file is locked (flock, exclusive) before anything is written,
// so that two writers of one file take turns and a reader that locks it (shared) never sees a
// rewrite half done; the lock is held to the end of the rename or the rewrite. Then one of two
// ways:
// - Replace by rename: the content is written to a new temporary file in the directory that holds
//   the open file, flushed to disk and renamed over it, so that the old file stays as it was
//   unless the whole new content is in place, even after a kill or a crash. Taken for a new file,
//   and for an existing one that has a single link, whose directory can be found and accepts the
//   temporary file, when the temporary file can be given the target's owner, group, access list,
//   extended attributes and permission bits exactly. A new file gets what a plain create gives
//   it: the umask or the directory's default access list.
// - Rewrite in place, through the open descriptor, for every other regular file the user may
//   write: the file keeps its inode, owner, group, mode and links; the new length is reserved
//   first, and a failed write puts the old content back. Not atomic against a kill -9 or a crash.
// A symbolic link stays a link (one that names nothing makes the kernel create its file); a
// target that exists and is not a regular file (a device) is written directly. Gives 0 when the
// file is written, else the error number of what failed (EISDIR for a directory, EACCES for a
// refused link or a file that is read-only: no write bit at all, or not writable by this user);
// no temporary file is left behind then. `naming` chooses the temporary file's kind (the tests
// use both).
[[nodiscard]] int WriteFileSafely(const std::string& path, std::string_view content,
                                  TemporaryNaming naming = TemporaryNaming::kUnnamedWhereSupported);

}  // namespace gj
