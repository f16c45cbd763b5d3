#pragma once
// The file that W writes, found as the kernel finds it: the name is probed, then opened by its
// name in its directory as a shell's redirection opens it (with the create flag, so that the
// kernel's fs.protected_regular, fs.protected_fifos and fs.protected_symlinks judge the open as
// they judge the shell's), and the file opened must be the one that the probe found. From then on
// only what that open found is used. No link is ever read and its target written by path, and no
// file is reopened through the descriptor links, which would pass the kernel's judgement by.

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "data/descriptor.h"

namespace gj {

// The bits a new file asks for, as a shell's redirection does; the umask, or the directory's
// default access list, takes from them.
inline constexpr mode_t kPlainCreateMode =
    S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// A name in a directory that is open (as O_PATH): where a file is linked or renamed into place.
struct FilePlace {
  Descriptor directory;
  std::string name;
};

struct OpenedTarget {
  int error = 0;         // why there is no file to write: the errno of the open, or see OpenTarget
  bool newName = false;  // nothing has the name: the file is a new one, which the open never makes
  bool changed = false;  // the name held another file at the open than at the probe: probe again
  FilePlace place;       // the path's directory and last name (also for a new name)
  Descriptor fd;         // open for writing, and for reading too where that is allowed
  bool readable = false;
  struct stat status {};  // of the open file
  // Where the open made the file, if it did: the name had gone since the probe, or it is a link
  // that named nothing, which the kernel follows to create the file it names. A write that fails
  // removes the file there (RemoveCreated).
  std::optional<FilePlace> created;
};

// Opens the existing file that `path` names, following links, for writing: newName when nothing
// has the name; EISDIR for a directory; EACCES for a file that this user may not write, one that
// grants write to nobody (also to root), or an open that the kernel's protections refuse; ENXIO
// for a named pipe that no one reads (the open never waits for a reader). A named pipe or a device
// is open for writing only, as a plain write would open it, and blocking again once open.
// `beforeOpen`, a test's seam, runs between the probe and the open.
OpenedTarget OpenTarget(const std::string& path, const std::function<void()>& beforeOpen = {});

// Whether `path` still names the file open as `fd`; another writer may have renamed a new file
// over it meanwhile.
bool StillNamed(const std::string& path, int fd);

bool SameInode(const struct stat& a, const struct stat& b);

// The directory that holds the file open as `fd` under the name the kernel knows, found through
// the program's descriptor links, once that directory shows the same inode under that name; none
// where it cannot be found so (no /proc, a file with no name left, a name outside this root).
std::optional<FilePlace> PlaceOf(int fd);

// Removes the file that the open of `target` created, under the name where it was made, and only
// while that name shows that very file (never a link).
void RemoveCreated(const OpenedTarget& target);

// The place that `path` names: its directory, as the path names it ("/" for "/x", the working
// directory for a bare name), and its last name; the errno of the directory's open on failure
// (EISDIR for a path that ends in "/").
struct OpenedPlace {
  int error = 0;
  FilePlace place;
};
OpenedPlace OpenPlace(const std::string& path);

}  // namespace gj
