#include "data/atomic_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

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

enum class RenameOutcome { kReplaced, kFailed, kWouldChangeTheFile };

// The path that a chain of symbolic links ends in (which need not exist yet).
std::optional<std::string> FollowLinks(std::string path) {
  for (int follows = 0; follows < kMaxLinkFollows; ++follows) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::array<char, PATH_MAX> target{};
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return std::nullopt;
    const std::string link(target.data(), static_cast<std::size_t>(length));
    path = link.front() == kPathSeparator ? link : DirectoryPrefix(path) + link;
  }
  return std::nullopt;
}

// A device cannot be renamed over; it is opened and written as it is.
bool WriteDirectly(const std::string& path, std::string_view content) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, content);
  return close(fd) == 0 && written;
}

// kept: the status of the file being replaced; none for a new file, which gets the bits of a
// plain create (the umask applied by the kernel). A replacement that would not be the same file
// to its users is not made.
RenameOutcome ReplaceByRename(const std::string& target, std::string_view content,
                              const struct stat* kept, TemporaryNaming naming) {
  if (kept != nullptr && kept->st_nlink != 1) return RenameOutcome::kWouldChangeTheFile;
  TemporaryFile file(target, kept != nullptr ? kPrivateMode : kPlainCreateMode, naming);
  if (!file.Created()) {
    return kept != nullptr ? RenameOutcome::kWouldChangeTheFile : RenameOutcome::kFailed;
  }
  if (kept != nullptr && !GiveIdentity(file.Fd(), target, *kept)) {
    return RenameOutcome::kWouldChangeTheFile;
  }
  return WriteAll(file.Fd(), content) && file.Commit() ? RenameOutcome::kReplaced
                                                       : RenameOutcome::kFailed;
}

bool IsReadOnly(const std::string& path, mode_t mode) {
  // Root may write a file whatever its bits; a file that grants write to nobody is still kept.
  return (mode & kAnyWriteBit) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool WriteFileSafely(const std::string& path, std::string_view content, TemporaryNaming naming) {
  const std::optional<std::string> target = FollowLinks(path);
  if (!target) return false;
  struct stat status {};
  if (stat(target->c_str(), &status) != 0) {
    return errno == ENOENT &&
           ReplaceByRename(*target, content, nullptr, naming) == RenameOutcome::kReplaced;
  }
  if (S_ISDIR(status.st_mode) || IsReadOnly(*target, status.st_mode)) return false;
  if (!S_ISREG(status.st_mode)) return WriteDirectly(*target, content);
  switch (ReplaceByRename(*target, content, &status, naming)) {
    case RenameOutcome::kReplaced:
      return true;
    case RenameOutcome::kFailed:
      return false;
    case RenameOutcome::kWouldChangeTheFile:
      break;
  }
  return RewriteInPlace(*target, status, content);
}

}  // namespace gj
