#pragma once
// The file that W writes, found as the kernel finds it: one open of the name that follows every
// symbolic link on the way, so that the permissions and fs.protected_symlinks judge each of them,
// and from then on only what that open found. No link is ever read and its target written by
// path, which would pass the kernel's judgement by.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "data/descriptor.h"

namespace gj {

// The bits a new file asks for, as a shell's redirection does; the umask, or the directory's
// default access list, takes from them.
inline constexpr mode_t kPlainCreateMode =
    S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

struct OpenedTarget {
  int error = 0;         // why there is no file to write: the errno of the open, or see OpenTarget
  bool newName = false;  // nothing has the name (ENOENT): the file is a new one
  Descriptor fd;         // open for writing, and for reading too where that is allowed
  bool readable = false;
  struct stat status {};  // of the open file
};

// Opens the existing file that `path` names, following links, for writing: ENOENT with newName
// when nothing has the name, EISDIR for a directory, EACCES for a link that the kernel refuses to
// follow, a file that this user may not write, or one that grants write to nobody (also to root). A
// symbolic link to nothing is followed by the kernel to create the file it names, empty, with the
// bits of a plain create. A named pipe or a device is open for writing only, as a plain write would
// open it.
OpenedTarget OpenTarget(const std::string& path);

// Whether `path` still names the file open as `fd`; another writer may have renamed a new file
// over it meanwhile.
bool StillNamed(const std::string& path, int fd);

bool SameInode(const struct stat& a, const struct stat& b);

// A name in a directory that is open (as O_PATH): where the file is renamed into place.
struct FilePlace {
  Descriptor directory;
  std::string name;
};

// The directory that holds the file open as `fd` under the name the kernel knows, found through
// the program's descriptor links, once that directory shows the same inode under that name; none
// where it cannot be found so (no /proc, a file with no name left, a name outside this root).
std::optional<FilePlace> PlaceOf(int fd);

// The place that `path` names: its directory, as the path names it ("/" for "/x", the working
// directory for a bare name), and its last name; the errno of the directory's open on failure
// (EISDIR for a path that ends in "/").
struct OpenedPlace {
  int error = 0;
  FilePlace place;
};
OpenedPlace OpenPlace(const std::string& path);

}  // namespace gj
