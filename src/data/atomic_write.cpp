#include "data/atomic_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "console/console.h"
#include "console/write_all.h"

namespace gj {
namespace {

// The number of links one path may pass through, as in the kernel's own path walk.
constexpr int kMaxLinkFollows = 40;
// Attempts at a free temporary name (one may be left by a program killed outright).
constexpr int kCreateAttempts = 100;
constexpr mode_t kPlainCreateMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;
constexpr mode_t kPermissionBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr char kSeparator = '/';

// Everything up to and including the last separator ("" for a name in the working directory).
std::string DirectoryPrefix(const std::string& path) {
  const std::size_t cut = path.rfind(kSeparator);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The path that a chain of symbolic links ends in (which need not exist yet).
std::optional<std::string> FollowLinks(std::string path) {
  for (int follows = 0; follows < kMaxLinkFollows; ++follows) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::array<char, PATH_MAX> target{};
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return std::nullopt;
    const std::string link(target.data(), static_cast<std::size_t>(length));
    path = link.front() == kSeparator ? link : DirectoryPrefix(path) + link;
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

// Creates a temporary file next to the target, registered with the console so that its signal
// handlers remove it; -1 on failure (with nothing registered).
int CreateTemporaryFile(const std::string& target, mode_t mode, std::string& temporaryPath) {
  const std::string prefix = DirectoryPrefix(target);
  const std::string stem =
      prefix + "." + target.substr(prefix.size()) + "." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    temporaryPath = stem + std::to_string(attempt) + ".tmp";
    // Registered before it exists, so that no moment is left in which a signal would leave it.
    if (!RegisterTemporaryFile(temporaryPath)) return -1;
    const int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    const int error = errno;
    ForgetTemporaryFile();
    if (error != EEXIST) return -1;
  }
  return -1;
}

// Makes the rename durable. A file system that cannot sync a directory does not undo the
// replacement, which has already happened, so the outcome is not reported.
void SyncDirectory(const std::string& target) {
  const std::string prefix = DirectoryPrefix(target);
  const int fd = open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// keptMode: the permission bits of the file being replaced; none for a new file, which gets the
// bits of a plain create (the umask applied by the kernel).
bool ReplaceRegularFile(const std::string& target, std::string_view content,
                        std::optional<mode_t> keptMode) {
  std::string temporaryPath;
  const int fd =
      CreateTemporaryFile(target, keptMode ? kPrivateMode : kPlainCreateMode, temporaryPath);
  if (fd < 0) return false;
  bool ok = (!keptMode || fchmod(fd, *keptMode) == 0) && WriteAll(fd, content) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporaryPath.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporaryPath.c_str());
  ForgetTemporaryFile();
  if (ok) SyncDirectory(target);
  return ok;
}

bool IsReadOnly(const std::string& path, mode_t mode) {
  // Root may write a file whatever its bits; a file that grants write to nobody is still kept.
  return (mode & kAnyWriteBit) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool WriteFileSafely(const std::string& path, std::string_view content) {
  const std::optional<std::string> target = FollowLinks(path);
  if (!target) return false;
  struct stat status {};
  if (stat(target->c_str(), &status) != 0) {
    return errno == ENOENT && ReplaceRegularFile(*target, content, std::nullopt);
  }
  if (S_ISDIR(status.st_mode) || IsReadOnly(*target, status.st_mode)) return false;
  if (!S_ISREG(status.st_mode)) return WriteDirectly(*target, content);
  return ReplaceRegularFile(*target, content, status.st_mode & kPermissionBits);
}

}  // namespace gj
