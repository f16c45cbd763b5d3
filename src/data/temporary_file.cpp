#include "data/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/process_cleanup.h"

namespace gj {
namespace {

// Attempts at a free temporary name (one may be left by a program killed outright).
constexpr int kCreateAttempts = 100;
constexpr char kSeparator = '/';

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

std::string DirectoryPrefix(const std::string& path) {
  const std::size_t cut = path.rfind(kSeparator);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

TemporaryFile::TemporaryFile(const std::string& target, mode_t mode) : target_(target) {
  const std::string prefix = DirectoryPrefix(target);
  const std::string stem =
      prefix + "." + target.substr(prefix.size()) + "." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    path_ = stem + std::to_string(attempt) + ".tmp";
    // Registered before it exists, so that no moment is left in which a signal would leave it.
    if (!RegisterTemporaryFile(path_)) return;
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) return;
    const int error = errno;
    ForgetTemporaryFile();
    if (error != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  if (Created() && !committed_) Remove();
}

bool TemporaryFile::Commit() {
  if (!Created() || committed_) return false;
  const bool synced = fsync(fd_) == 0;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed || rename(path_.c_str(), target_.c_str()) != 0) {
    unlink(path_.c_str());
    ForgetTemporaryFile();
    return false;
  }
  committed_ = true;
  ForgetTemporaryFile();
  SyncDirectory(target_);
  return true;
}

void TemporaryFile::Remove() {
  close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
  ForgetTemporaryFile();
}

}  // namespace gj
