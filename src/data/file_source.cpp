#include "data/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "data/file_lock.h"

namespace gj {
namespace {

// The file for reading only, or the errno of why not (EISDIR for a directory, which can be
// opened for reading but holds no data).
struct ReadOpen {
  Descriptor fd;
  int error = 0;
  bool regular = false;
};

ReadOpen OpenForReading(const std::string& path) {
  Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return {Descriptor(), errno};
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0 || S_ISDIR(status.st_mode)) {
    return {Descriptor(), S_ISDIR(status.st_mode) ? EISDIR : errno};
  }
  return {std::move(fd), 0, S_ISREG(status.st_mode)};
}

}  // namespace

bool FileSource::Open(const std::string& path) {
  Close();
  readError_ = 0;
  unlocked_ = false;
  ReadOpen opened = OpenForReading(path);
  openError_ = opened.error;
  if (!opened.fd.Valid()) return false;
  // A writer's rewrite in place is waited for, not read half done.
  if (opened.regular) {
    unlocked_ = LockFile(opened.fd.Get(), FileLock::kShared) == LockOutcome::kHeldElsewhere;
  }
  owned_ = std::move(opened.fd);
  fd_ = owned_.Get();
  return true;
}

void FileSource::Borrow(int fd) {
  Close();
  readError_ = 0;
  openError_ = 0;
  unlocked_ = false;
  fd_ = fd;
}

void FileSource::Close() {
  // Nothing was written through this descriptor, so its close cannot lose data.
  owned_.Close();
  fd_ = -1;
}

std::string_view FileSource::Refill() {
  if (fd_ < 0) return {};
  while (true) {
    const ssize_t count = read(fd_, block_.data(), block_.size());
    if (count > 0) {
      if (afterBlock_) afterBlock_();
      return {block_.data(), static_cast<std::size_t>(count)};
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) readError_ = errno;
    return {};
  }
}

bool FileExists(const std::string& path) {
  return OpenForReading(path).fd.Valid();
}

}  // namespace gj
