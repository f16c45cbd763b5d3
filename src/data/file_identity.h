#pragma once
// What makes a replacement file look like the file it replaces: its owner, its group, its
// extended attributes (access lists among them) and its permission bits.

#include <sys/stat.h>

#include <string>

namespace gj {

// Gives the new file `fd` the owner, group, extended attributes and permission bits of `target`,
// whose status is `kept`; false when one of them cannot be given (another owner, a group the
// writer is not in, an attribute that may not be set), and the file is then not a faithful
// replacement.
bool GiveIdentity(int fd, const std::string& target, const struct stat& kept);

}  // namespace gj
