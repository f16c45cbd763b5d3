#pragma once
// Writing the data file so that no failure destroys the file it replaces, and the file keeps
// what makes it the same file to its users: its owner, its group, its links, its access rights.

#include <functional>
#include <string>
#include <string_view>

#include "data/temporary_file.h"

namespace gj {

// The steps of a write at which a test may act.
enum class WriteStep {
  kBeforeOpen,    // the name is probed and found, and not opened yet
  kBeforeLink,    // a new file is written and about to be linked to its name
  kBeforeRename,  // a replacement is written, named, and about to be renamed over the file
};
using WriteStepHook = std::function<void(WriteStep)>;

// Gives the file at `path` the content `content`. The name is probed first, following symbolic
// links as the kernel follows them, then opened as a shell's redirection opens it, without its
// truncation and without waiting (data/opened_target.h): so every refusal of the kernel's
// (fs.protected_symlinks, fs.protected_regular, fs.protected_fifos) refuses the write, and a named
// pipe that no one reads fails it at once (ENXIO). Everything after works on what that open found.
// An existing regular file is locked (flock, exclusive) before anything is written, so that two
// writers of one file take turns and a reader that locks it (shared) never sees a rewrite half
// done; the lock is tried for kLockWait (data/file_lock.h), and the write fails (EWOULDBLOCK) when
// another process holds it all that time. It is held to the end of the rename or the rewrite.
// Then one of two ways:
// - Replace by rename: the content is written to a new temporary file in the directory that holds
//   the open file, flushed to disk and renamed over it, so that the old file stays as it was
//   unless the whole new content is in place, even after a kill or a crash. Taken for an existing
//   file that has a single link, whose directory can be found, accepts the temporary file and lets
//   its name be removed again (not an append-only or immutable one), when the temporary file can
//   be given the target's owner, group, access list, extended attributes and permission bits
//   exactly.
// - Rewrite in place, through the open descriptor, for every other regular file the user may
//   write: the file keeps its inode, owner, group, mode and links; the new length is reserved
//   first, and a failed write puts the old content back. Not atomic against a kill -9 or a crash.
// A name that nothing has is never made by the open: the new file is written complete and then
// linked to the name without replacing, with what a plain create gives it (the umask or the
// directory's default access list); where another file took the name meanwhile, the write goes on
// as for an existing file. A symbolic link stays a link (one that names nothing makes the kernel
// create its file); a target that exists and is not a regular file (a device, a named pipe that
// is read) is written directly. Gives 0 when the file is written, else the error number of what
// failed (EISDIR for a directory, EACCES for a refused open or a file that is read-only: no write
// bit at all, or not writable by this user); no temporary file is left behind then, and a file
// that the open made (where the name went since the probe, or a link named nothing) is removed.
// `naming` chooses the temporary file's kind (the tests use both); `atStep` is a test's seam.
[[nodiscard]] int WriteFileSafely(const std::string& path, std::string_view content,
                                  TemporaryNaming naming = TemporaryNaming::kUnnamedWhereSupported,
                                  const WriteStepHook& atStep = {});

}  // namespace gj
