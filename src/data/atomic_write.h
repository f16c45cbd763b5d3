#pragma once
// Writing the data file so that no failure and no interruption destroys the file it replaces.

#include <string>
#include <string_view>

#include "data/temporary_file.h"

namespace gj {

// Gives the file at `path` the content `content`: written to a new temporary file in the same
// directory (unnamed until it is complete, where the file system allows), flushed to disk and
// renamed over the target, so that the old file stays as it was unless the whole new content is
// in place. A replaced file keeps its permission bits; a new one gets those of a plain create. A
// symbolic link is followed; a target that exists and is not a regular file (a device) is written
// directly. False on any failure, and for a target that is a directory or read-only (no write bit
// at all, or not writable by this user); no temporary file is left behind then. `naming` chooses
// the temporary file's kind (the tests use both).
bool WriteFileSafely(const std::string& path, std::string_view content,
                     TemporaryNaming naming = TemporaryNaming::kUnnamedWhereSupported);

}  // namespace gj
