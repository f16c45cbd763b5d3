#include "data/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string_view>
#include <utility>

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

// ".NAME.random.tmp", built by appends: GCC 12 warns falsely (-Wrestrict) on "." + a string.
std::string NewTemporaryName(const std::string& targetName) {
  std::string name(1, '.');
  name.append(targetName, 0, kMaxStemLength).append(1, '.').append(RandomPart()).append(kSuffix);
  return name;
}

// Tries fresh names until `create` makes a file of one, or fails for another reason than a taken
// name; the name made, or "". It is registered with the process cleanup while the signals are
// held, so that a handler never sees a name that is not this program's file.
template <typename Create>
std::string ClaimName(int directoryFd, const std::string& targetName, Create create) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = NewTemporaryName(targetName);
    const HeldSignals held;
    if (!RegisterTemporaryFile(directoryFd, name)) {
      errno = ENAMETOOLONG;
      return {};
    }
    if (create(name)) return name;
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
void SyncDirectory(int directoryFd) {
  const Descriptor fd(openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) fsync(fd.Get());
}

}  // namespace

bool CanRemoveNames(int directoryFd) {
  constexpr auto kKeepsNames = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  struct statx status {};
  // A directory whose attributes cannot be had is taken as an ordinary one.
  if (statx(directoryFd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status) != 0) return true;
  return (status.stx_attributes & status.stx_attributes_mask & kKeepsNames) == 0;
}

TemporaryFile::TemporaryFile(int directoryFd, std::string targetName, mode_t mode,
                             TemporaryNaming naming)
    : directoryFd_(directoryFd), targetName_(std::move(targetName)) {
  if (naming != TemporaryNaming::kUnnamedWhereSupported || !CreateUnnamed(mode)) CreateNamed(mode);
  if (!Created()) createError_ = errno != 0 ? errno : EEXIST;
}

TemporaryFile::~TemporaryFile() {
  if (Created() && !committed_) Remove();
}

// True when the question is settled: the file is made, or the directory refused it. An unnamed
// file is named through the descriptor links, so without them it is not tried.
bool TemporaryFile::CreateUnnamed(mode_t mode) {
  if (!OwnDescriptorsReachable()) return false;
  fd_ = Descriptor(openat(directoryFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  return fd_.Valid() || !UnnamedFilesUnsupported(errno);
}

void TemporaryFile::CreateNamed(mode_t mode) {
  if (!CanRemoveNames(directoryFd_)) {
    errno = EPERM;
    return;
  }
  name_ = ClaimName(directoryFd_, targetName_, [this, mode](const std::string& name) {
    fd_ = Descriptor(
        openat(directoryFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    return fd_.Valid();
  });
}

bool TemporaryFile::GiveName() {
  if (!CanRemoveNames(directoryFd_)) {
    errno = EPERM;
    return false;
  }
  const std::string link = OwnDescriptorPath(fd_.Get());
  name_ = ClaimName(directoryFd_, targetName_, [this, &link](const std::string& name) {
    return linkat(AT_FDCWD, link.c_str(), directoryFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
  return !name_.empty();
}

int TemporaryFile::Commit(Placing placing, const std::function<void()>& beforePlacing) {
  if (!Created() || committed_) return EBADF;
  errno = 0;
  // A new name is linked to the unnamed file itself; only a replacement needs a name first.
  const bool ready =
      fsync(fd_.Get()) == 0 && (placing == Placing::kNewName || !name_.empty() || GiveName());
  int error = ready ? 0 : errno;
  if (error == 0 && beforePlacing) beforePlacing();
  if (error == 0) error = Place(placing);
  // The file is on the disk already (fsync), so a close that fails now loses nothing.
  fd_.Close();
  if (error != 0) {
    if (!name_.empty()) unlinkat(directoryFd_, name_.c_str(), 0);
    ForgetTemporaryFile();
    return error;
  }
  SyncDirectory(directoryFd_);
  return 0;
}

// The registry forgets the name as the rename takes it, so that no handler runs in between.
int TemporaryFile::Place(Placing placing) {
  const HeldSignals held;
  int result = 0;
  if (name_.empty()) {
    // Only a new name is linked so, and a link never replaces a name.
    result = linkat(AT_FDCWD, OwnDescriptorPath(fd_.Get()).c_str(), directoryFd_,
                    targetName_.c_str(), AT_SYMLINK_FOLLOW);
  } else if (placing == Placing::kReplace) {
    result = renameat(directoryFd_, name_.c_str(), directoryFd_, targetName_.c_str());
  } else {
    result =
        renameat2(directoryFd_, name_.c_str(), directoryFd_, targetName_.c_str(), RENAME_NOREPLACE);
    // A file system that cannot rename so can link, which never replaces either.
    if (result != 0 && errno == EINVAL) {
      result = linkat(directoryFd_, name_.c_str(), directoryFd_, targetName_.c_str(), 0);
      if (result == 0) unlinkat(directoryFd_, name_.c_str(), 0);
    }
  }
  if (result != 0) return errno;
  committed_ = true;
  ForgetTemporaryFile();
  return 0;
}

void TemporaryFile::Remove() {
  fd_.Close();
  if (!name_.empty()) unlinkat(directoryFd_, name_.c_str(), 0);
  ForgetTemporaryFile();
}

}  // namespace gj
