#include "data/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/file_lock.h"

namespace gj {
namespace {

// The file for reading only, or the errno of why not (EISDIR for a directory, which can be
// opened for reading but holds no data).
struct ReadOpen {
  int fd = -1;
  int error = 0;
  bool regular = false;
};

ReadOpen OpenForReading(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {-1, errno};
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    return {-1, error};
  }
  return {fd, 0, S_ISREG(status.st_mode)};
}

}  // namespace

FileSource::~FileSource() {
  Close();
}

bool FileSource::Open(const std::string& path) {
  Close();
  readError_ = 0;
  const ReadOpen opened = OpenForReading(path);
  openError_ = opened.error;
  if (opened.fd < 0) return false;
  // A writer's rewrite in place is waited for, not read half done.
  if (opened.regular) LockFile(opened.fd, FileLock::kShared);
  fd_ = opened.fd;
  owned_ = true;
  return true;
}

void FileSource::Borrow(int fd) {
  Close();
  readError_ = 0;
  openError_ = 0;
  fd_ = fd;
  owned_ = false;
}

void FileSource::Close() {
  if (fd_ < 0) return;
  // Nothing was written through this descriptor, so its close cannot lose data.
  if (owned_) close(fd_);
  fd_ = -1;
  owned_ = false;
}

std::string_view FileSource::Refill() {
  if (fd_ < 0) return {};
  while (true) {
    const ssize_t count = read(fd_, block_.data(), block_.size());
    if (count > 0) return {block_.data(), static_cast<std::size_t>(count)};
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) readError_ = errno;
    return {};
  }
}

bool FileExists(const std::string& path) {
  const ReadOpen probe = OpenForReading(path);
  if (probe.fd >= 0) close(probe.fd);
  return probe.fd >= 0;
}

}  // namespace gj
