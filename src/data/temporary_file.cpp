#include "data/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string_view>

#include "data/paths.h"
#include "process/held_signals.h"
#include "process/temporary_registry.h"

namespace gj {
namespace {

constexpr std::string_view kNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 62 to the power 10 names: a taken one is a leftover, never a near miss.
constexpr std::size_t kRandomLength = 10;
constexpr std::string_view kSuffix = ".tmp";
// ".NAME." + random part + suffix must fit in one directory entry.
constexpr std::size_t kNamePoints = 2;
constexpr std::size_t kMaxStemLength = NAME_MAX - kNamePoints - kRandomLength - kSuffix.size();
// A taken name is tried again with a fresh random part, a few times.
constexpr int kNameAttempts = 8;
// Through these links the kernel names an open unnamed file.
constexpr const char* kOwnDescriptors = "/proc/self/fd";

std::string RandomPart() {
  std::array<unsigned char, kRandomLength> bytes{};
  const auto got = getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK);
  if (got != static_cast<ssize_t>(bytes.size())) {
    // The kernel's pool is not ready yet (early boot): the clock will do, since the exclusive
    // create refuses a name that is taken.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::mt19937_64 generator(static_cast<std::uint64_t>(now.tv_nsec) ^
                              static_cast<std::uint64_t>(now.tv_sec) ^
                              static_cast<std::uint64_t>(getpid()));
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(generator());
  }
  std::string part;
  for (unsigned char byte : bytes) part += kNameAlphabet[byte % kNameAlphabet.size()];
  return part;
}

std::string NewTemporaryPath(const std::string& target) {
  const std::string prefix = DirectoryPrefix(target);
  return prefix + "." + target.substr(prefix.size(), kMaxStemLength) + "." + RandomPart() +
         std::string(kSuffix);
}

// Tries fresh names until `create` makes a file of one, or fails for another reason than a taken
// name; the name made, or "". It is registered with the process cleanup while the signals are
// held, so that a handler never sees a name that is not this program's file.
template <typename Create>
std::string ClaimName(const std::string& target, Create create) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = NewTemporaryPath(target);
    const HeldSignals held;
    if (!RegisterTemporaryFile(path)) {
      errno = ENAMETOOLONG;
      return {};
    }
    if (create(path)) return path;
    const int error = errno;
    ForgetTemporaryFile();
    if (error != EEXIST) return {};
  }
  return {};
}

// The errors of a kernel or a file system that cannot make unnamed files.
bool UnnamedFilesUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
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

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target, mode_t mode, TemporaryNaming naming)
    : target_(target) {
  if (naming != TemporaryNaming::kUnnamedWhereSupported || !CreateUnnamed(mode)) CreateNamed(mode);
  if (!Created()) createError_ = errno != 0 ? errno : EEXIST;
}

TemporaryFile::~TemporaryFile() {
  if (Created() && !committed_) Remove();
}

// True when the question is settled: the file is made, or the directory refused it. An unnamed
// file is named through the descriptor links, so without them it is not tried.
bool TemporaryFile::CreateUnnamed(mode_t mode) {
  if (access(kOwnDescriptors, X_OK) != 0) return false;
  const std::string prefix = DirectoryPrefix(target_);
  fd_ = open(prefix.empty() ? "." : prefix.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  return fd_ >= 0 || !UnnamedFilesUnsupported(errno);
}

void TemporaryFile::CreateNamed(mode_t mode) {
  path_ = ClaimName(target_, [this, mode](const std::string& path) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd_ >= 0;
  });
}

bool TemporaryFile::GiveName() {
  const std::string link = std::string(kOwnDescriptors) + kPathSeparator + std::to_string(fd_);
  path_ = ClaimName(target_, [&link](const std::string& path) {
    return linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
  return !path_.empty();
}

int TemporaryFile::Commit() {
  if (!Created() || committed_) return EBADF;
  errno = 0;
  const bool named = fsync(fd_) == 0 && (!path_.empty() || GiveName());
  int error = named ? 0 : errno;
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && rename(path_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    if (!path_.empty()) unlink(path_.c_str());
    ForgetTemporaryFile();
    return error;
  }
  committed_ = true;
  ForgetTemporaryFile();
  SyncDirectory(target_);
  return 0;
}

void TemporaryFile::Remove() {
  close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  ForgetTemporaryFile();
}

}  // namespace gj
