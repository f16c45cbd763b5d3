#include "data/opened_target.h"

#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "data/paths.h"

namespace gj {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int kProbeFlags = O_PATH | O_CLOEXEC;
// A shell's redirection without its truncation; the open never waits for a pipe's reader.
constexpr int kTargetFlags = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Whether the descriptors are open on one file.
bool SameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && SameInode(first, second);
}

bool NotBefore(const timespec& time, const timespec& since) {
  return time.tv_sec > since.tv_sec ||
         (time.tv_sec == since.tv_sec && time.tv_nsec >= since.tv_nsec);
}

// The kernel does not tell an open with the create flag that made its file from one that found
// it; a file made by it is an empty regular file of this user with one link, changed no earlier
// than the open began (on the coarse clock, which file times never run behind).
bool MadeByOpen(const struct stat& status, const timespec& openBegan) {
  return S_ISREG(status.st_mode) && status.st_size == 0 && status.st_nlink == 1 &&
         status.st_uid == geteuid() && NotBefore(status.st_ctim, openBegan);
}

// Whether the name in the place shows the file itself, not a link to it.
bool ShowsFile(const FilePlace& place, const struct stat& file) {
  struct stat there {};
  return fstatat(place.directory.Get(), place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameInode(there, file);
}

// The place where the open made its file: under the path's own name, or where the link that named
// nothing led the kernel.
std::optional<FilePlace> PlaceMade(const OpenedTarget& target) {
  if (ShowsFile(target.place, target.status)) {
    return FilePlace{Descriptor(fcntl(target.place.directory.Get(), F_DUPFD_CLOEXEC, 0)),
                     target.place.name};
  }
  return PlaceOf(target.fd.Get());
}

Descriptor OpenByName(const FilePlace& place, int access) {
  return Descriptor(
      openat(place.directory.Get(), place.name.c_str(), access | kTargetFlags, kPlainCreateMode));
}

// Opens the name that the probe found as `found` (none: a link that names nothing). A regular file
// is opened for reading too, so that a failed rewrite can put its content back.
void OpenFound(OpenedTarget& target, const struct stat* found) {
  const bool regular = found == nullptr || S_ISREG(found->st_mode);
  timespec began{};
  clock_gettime(CLOCK_REALTIME_COARSE, &began);
  target.fd = OpenByName(target.place, regular ? O_RDWR : O_WRONLY);
  target.readable = regular && target.fd.Valid();
  if (regular && !target.fd.Valid() && errno == EACCES) {
    target.fd = OpenByName(target.place, O_WRONLY);
  }
  if (!target.fd.Valid() || fstat(target.fd.Get(), &target.status) != 0) {
    target.error = errno;
    target.fd = Descriptor();
    return;
  }
  const bool probed = found != nullptr && SameInode(*found, target.status);
  if (!probed && MadeByOpen(target.status, began)) {
    target.created = PlaceMade(target);
  } else if (!probed) {
    target.changed = true;
    target.fd = Descriptor();
    return;
  }
  const int flags = fcntl(target.fd.Get(), F_GETFL);
  if (flags == -1 || fcntl(target.fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    target.error = errno;
  }
}

}  // namespace

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

OpenedTarget OpenTarget(const std::string& path, const std::function<void()>& beforeOpen) {
  OpenedTarget target;
  OpenedPlace opened = OpenPlace(path);
  if (opened.error != 0) {
    target.error = opened.error;
    return target;
  }
  target.place = std::move(opened.place);
  const int directory = target.place.directory.Get();
  const char* name = target.place.name.c_str();
  const Descriptor probe(openat(directory, name, kProbeFlags));
  struct stat found {};
  if (!probe.Valid()) {
    struct stat entry {};
    if (errno != ENOENT) {
      target.error = errno;
    } else if (fstatat(directory, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
               !S_ISLNK(entry.st_mode)) {
      target.newName = true;
    } else {
      if (beforeOpen) beforeOpen();
      OpenFound(target, nullptr);
    }
    return target;
  }
  if (fstat(probe.Get(), &found) != 0) {
    target.error = errno;
  } else if (S_ISDIR(found.st_mode)) {
    target.error = EISDIR;
  } else if ((found.st_mode & kAnyWriteBit) == 0) {
    target.error = EACCES;
  } else {
    if (beforeOpen) beforeOpen();
    OpenFound(target, &found);
  }
  return target;
}

bool StillNamed(const std::string& path, int fd) {
  const Descriptor probe(open(path.c_str(), kProbeFlags));
  return probe.Valid() && SameFile(probe.Get(), fd);
}

std::optional<FilePlace> PlaceOf(int fd) {
  std::array<char, PATH_MAX> link{};
  const ssize_t length = readlink(OwnDescriptorPath(fd).c_str(), link.data(), link.size());
  if (length <= 0 || static_cast<std::size_t>(length) == link.size()) return std::nullopt;
  const std::string path(link.data(), static_cast<std::size_t>(length));
  // Anything but an absolute path names no place (a pipe, a file outside this root).
  if (path.front() != kPathSeparator) return std::nullopt;
  OpenedPlace opened = OpenPlace(path);
  struct stat status {};
  if (opened.error != 0 || fstat(fd, &status) != 0 || !ShowsFile(opened.place, status)) {
    return std::nullopt;
  }
  return std::move(opened.place);
}

void RemoveCreated(const OpenedTarget& target) {
  if (target.created && ShowsFile(*target.created, target.status)) {
    unlinkat(target.created->directory.Get(), target.created->name.c_str(), 0);
  }
}

OpenedPlace OpenPlace(const std::string& path) {
  const std::string prefix = DirectoryPrefix(path);
  OpenedPlace made;
  made.place.name = path.substr(prefix.size());
  if (made.place.name.empty()) {
    made.error = EISDIR;
    return made;
  }
  made.place.directory =
      Descriptor(open(prefix.empty() ? "." : prefix.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!made.place.directory.Valid()) made.error = errno;
  return made;
}

}  // namespace gj
