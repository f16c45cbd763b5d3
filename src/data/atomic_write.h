#pragma once
// Writing the data file so that no failure destroys the file it replaces, and the file keeps
// what makes it the same file to its users: its owner, its group, its links, its permissions.

#include <string>
#include <string_view>

#include "data/temporary_file.h"

namespace gj {

// Gives the file at `path` the content `content`, in one of two ways:
// - Replace by rename: the content is written to a new temporary file in the same directory,
//   flushed to disk and renamed over the target, so that the old file stays as it was unless the
//   whole new content is in place, even after a kill or a crash. Taken for a new file, and for
//   an existing one that has a single link, in a directory that accepts the temporary file, when
//   the temporary file can be given the target's owner, group, extended attributes and
//   permission bits. A new file gets the permission bits of a plain create.
// - Rewrite in place, for every other regular file the user may write: the file keeps its inode,
//   owner, group, mode and links; the new length is reserved first, and a failed write puts the
//   old content back. Not atomic against a kill -9 or a crash.
// A symbolic link is followed; a target that exists and is not a regular file (a device) is
// written directly. Gives 0 when the file is written, else the error number of what failed (EISDIR
// for a directory, EACCES for a file that is read-only: no write bit at all, or not writable by
// this user); no temporary file is left behind then. `naming` chooses the temporary file's kind
// (the tests use both).
[[nodiscard]] int WriteFileSafely(const std::string& path, std::string_view content,
                                  TemporaryNaming naming = TemporaryNaming::kUnnamedWhereSupported);

}  // namespace gj
