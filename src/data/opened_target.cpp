#include "data/opened_target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "data/paths.h"

namespace gj {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int kProbeFlags = O_PATH | O_CLOEXEC;

// Whether the descriptors are open on one file.
bool SameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && SameInode(first, second);
}

// The file that the O_PATH descriptor `probe` found, opened with `flags` through the kernel's own
// link to it. Without those links, the name is opened again and must still name the same file.
Descriptor Reopen(int probe, const std::string& path, int flags) {
  if (OwnDescriptorsReachable()) {
    return Descriptor(open(OwnDescriptorPath(probe).c_str(), flags | O_CLOEXEC));
  }
  Descriptor fd(open(path.c_str(), flags | O_CLOEXEC));
  if (fd.Valid() && !SameFile(probe, fd.Get())) {
    fd = Descriptor();
    errno = ESTALE;
  }
  return fd;
}

// A regular file is opened for reading too, so that a failed rewrite can put its content back.
OpenedTarget OpenFound(int probe, const std::string& path, const struct stat& found) {
  OpenedTarget target;
  if (S_ISDIR(found.st_mode)) {
    target.error = EISDIR;
  } else if ((found.st_mode & kAnyWriteBit) == 0) {
    target.error = EACCES;
  } else if (!S_ISREG(found.st_mode)) {
    target.fd = Reopen(probe, path, O_WRONLY | O_NOCTTY);
  } else {
    target.fd = Reopen(probe, path, O_RDWR | O_NOCTTY);
    target.readable = target.fd.Valid();
    if (!target.fd.Valid() && errno == EACCES) target.fd = Reopen(probe, path, O_WRONLY | O_NOCTTY);
  }
  if (target.error == 0 && !target.fd.Valid()) target.error = errno;
  if (target.error == 0 && fstat(target.fd.Get(), &target.status) != 0) target.error = errno;
  return target;
}

OpenedTarget Failed(int error, bool newName = false) {
  OpenedTarget target;
  target.error = error;
  target.newName = newName;
  return target;
}

}  // namespace

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

OpenedTarget OpenTarget(const std::string& path) {
  Descriptor probe(open(path.c_str(), kProbeFlags));
  if (!probe.Valid() && errno == ENOENT) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return Failed(ENOENT, true);
    // A symbolic link that names nothing: the kernel follows it, with its judgement, and creates
    // the file it names.
    const Descriptor created(
        open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, kPlainCreateMode));
    if (!created.Valid()) return Failed(errno);
    probe = Descriptor(open(path.c_str(), kProbeFlags));
  }
  struct stat found {};
  if (!probe.Valid() || fstat(probe.Get(), &found) != 0) return Failed(errno);
  return OpenFound(probe.Get(), path, found);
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
  struct stat there {};
  struct stat status {};
  if (opened.error != 0 ||
      fstatat(opened.place.directory.Get(), opened.place.name.c_str(), &there,
              AT_SYMLINK_NOFOLLOW) != 0 ||
      fstat(fd, &status) != 0 || !SameInode(there, status)) {
    return std::nullopt;
  }
  return std::move(opened.place);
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
