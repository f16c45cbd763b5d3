#include "data/atomic_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "bytes/write_all.h"
#include "data/file_identity.h"
#include "data/in_place_write.h"
#include "data/paths.h"

namespace gj {
namespace {

// The number of links one path may pass through, as in the kernel's own path walk.
constexpr int kMaxLinkFollows = 40;
constexpr mode_t kPlainCreateMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// What a replacement by rename came to: done (0), failed with an error number, or not tried,
// because it would not leave the same file to its users.
struct RenameOutcome {
  bool wouldChangeTheFile = false;
  int error = 0;
};

constexpr RenameOutcome kWouldChangeTheFile{true, 0};

// errno after a call that failed; EIO where the call left none (a write that wrote nothing).
int FailedCallError() {
  return errno != 0 ? errno : EIO;
}

// The path that a chain of symbolic links ends in (which need not exist yet), or the error number
// of the step that failed.
struct FollowedPath {
  std::string path;
  int error = 0;
};

FollowedPath FollowLinks(std::string path) {
  for (int follows = 0; follows < kMaxLinkFollows; ++follows) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {path};
    std::array<char, PATH_MAX> target{};
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return {{}, errno};
    if (length == 0 || static_cast<std::size_t>(length) == target.size()) {
      return {{}, ENAMETOOLONG};
    }
    const std::string link(target.data(), static_cast<std::size_t>(length));
    path = link.front() == kPathSeparator ? link : DirectoryPrefix(path) + link;
  }
  return {{}, ELOOP};
}

// A device cannot be renamed over; it is opened and written as it is.
int WriteDirectly(const std::string& path, std::string_view content) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  errno = 0;
  const int error = WriteAll(fd, content) ? 0 : FailedCallError();
  const int closed = close(fd) == 0 ? 0 : errno;
  return error != 0 ? error : closed;
}

// kept: the status of the file being replaced; none for a new file, which gets the bits of a
// plain create (the umask applied by the kernel). A replacement that would not be the same file
// to its users is not made.
RenameOutcome ReplaceByRename(const std::string& target, std::string_view content,
                              const struct stat* kept, TemporaryNaming naming) {
  if (kept != nullptr && kept->st_nlink != 1) return kWouldChangeTheFile;
  TemporaryFile file(target, kept != nullptr ? kPrivateMode : kPlainCreateMode, naming);
  if (!file.Created())
    return kept != nullptr ? kWouldChangeTheFile : RenameOutcome{false, file.CreateError()};
  if (kept != nullptr && !GiveIdentity(file.Fd(), target, *kept)) return kWouldChangeTheFile;
  errno = 0;
  if (!WriteAll(file.Fd(), content)) return {false, FailedCallError()};
  return {false, file.Commit()};
}

// Root may write a file whatever its bits; a file that grants write to nobody is still kept.
int ReadOnlyError(const std::string& path, mode_t mode) {
  if ((mode & kAnyWriteBit) == 0) return EACCES;
  return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

}  // namespace

int WriteFileSafely(const std::string& path, std::string_view content, TemporaryNaming naming) {
  const FollowedPath target = FollowLinks(path);
  if (target.error != 0) return target.error;
  struct stat status {};
  if (stat(target.path.c_str(), &status) != 0) {
    if (errno != ENOENT) return errno;
    return ReplaceByRename(target.path, content, nullptr, naming).error;
  }
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (const int error = ReadOnlyError(target.path, status.st_mode); error != 0) return error;
  if (!S_ISREG(status.st_mode)) return WriteDirectly(target.path, content);
  const RenameOutcome renamed = ReplaceByRename(target.path, content, &status, naming);
  if (!renamed.wouldChangeTheFile) return renamed.error;
  return RewriteInPlace(target.path, status, content);
}

}  // namespace gj
