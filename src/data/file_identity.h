#pragma once
// What makes a replacement file look like the file it replaces: its owner, its group, its access
// list, its other extended attributes and its permission bits.

#include <sys/stat.h>

namespace gj {

// Gives the new file `fd` exactly the owner, group, access rights and extended attributes of the
// file open as `targetFd`, whose status is `kept`: the target's access list replaces the one the
// new file inherited from its directory's default list, or that one is removed when the target
// has none. Then checks the result (owner, group, mode, access list); false when anything could
// not be given or came out different (another owner, a group the writer is not in, an attribute
// that may not be set), and the file is then not a faithful replacement.
bool GiveIdentity(int fd, int targetFd, const struct stat& kept);

}  // namespace gj
