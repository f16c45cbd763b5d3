#pragma once
// Rewriting a file in place, for a file that a replacement by rename would change: one with
// other links, another owner or group, or in a directory that refuses new files. The file keeps
// its inode and with it everything else; the new length is reserved before the first byte is
// written, and a write that fails after that puts the old content back.

#include <cstdint>
#include <optional>
#include <string_view>

namespace gj {

// What the file system answered before the rewrite.
struct SpaceAnswer {
  int reserveError = 0;                    // 0 when the new length was reserved, else errno
  std::uint64_t needed = 0;                // bytes the new content needs beyond the file's own
  std::optional<std::uint64_t> available;  // free bytes; none when the file system tells none
};

// Why the rewrite may not begin, or 0 when it may: the space is reserved, or the file system
// cannot reserve and reports enough free space (or reports none at all). A full disk, a quota or
// a file size limit refuses it with the reservation's error; a file system that cannot reserve
// and reports too little free space, with ENOSPC.
int RewriteRefusal(const SpaceAnswer& answer);

// Rewrites the regular file open as `fd` (for reading too when `readable`) with `content`; 0 when
// it is written, else the error number of what failed (the old content is then in place, as far
// as it could be put back). The ending signals are held while the file is being written.
int RewriteInPlace(int fd, bool readable, std::string_view content);

}  // namespace gj
