#include "data/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace gj {

FileSource::~FileSource() {
  Close();
}

bool FileSource::Open(const std::string& path) {
  Close();
  readError_ = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  struct stat status {};
  // A directory can be opened for reading, but it holds no data.
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    openError_ = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    return false;
  }
  fd_ = fd;
  owned_ = true;
  openError_ = 0;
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
  FileSource probe;
  return probe.Open(path);
}

}  // namespace gj
