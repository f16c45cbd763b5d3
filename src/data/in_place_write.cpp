#include "data/in_place_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "bytes/write_all.h"
#include "process/held_signals.h"

namespace gj {
namespace {

// st_blocks counts units of this size, whatever the file system's block size.
constexpr std::uint64_t kStatBlockBytes = 512;
constexpr std::size_t kReadChunk = 8192;

std::optional<std::string> ReadWhole(int fd) {
  if (lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  std::string content;
  std::array<char, kReadChunk> chunk{};
  for (;;) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got == 0) return content;
    if (got < 0 && errno != EINTR) return std::nullopt;
    if (got > 0) content.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

bool WithinFileSizeLimit(std::size_t length) {
  rlimit limit{};
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         length <= limit.rlim_cur;
}

// Reserves the new length without changing the file's size, so that a refusal changes nothing.
SpaceAnswer AskForSpace(int fd, std::size_t length) {
  SpaceAnswer answer;
  struct stat status {};
  const std::uint64_t held = fstat(fd, &status) == 0 ? status.st_blocks * kStatBlockBytes : 0;
  answer.needed = length > held ? length - held : 0;
  if (length == 0) return answer;  // nothing to reserve (and an empty range is an error)
  int result = 0;
  do {
    result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return answer;
  answer.reserveError = errno;
  struct statvfs space {};
  if (fstatvfs(fd, &space) == 0 && space.f_blocks != 0) {
    answer.available = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  }
  return answer;
}

int WriteFrom(int fd, std::string_view content) {
  const bool written = lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, content) &&
                       ftruncate(fd, static_cast<off_t>(content.size())) == 0 && fsync(fd) == 0;
  return written ? 0 : errno;
}

}  // namespace

int RewriteRefusal(const SpaceAnswer& answer) {
  const int error = answer.reserveError;
  if (error != EOPNOTSUPP && error != ENOSYS) return error;
  // A file system that cannot reserve has told whether the free space is enough.
  return !answer.available || *answer.available >= answer.needed ? 0 : ENOSPC;
}

// A file that may be written but not read is rewritten as a plain write would, with nothing to
// put back. A signal held meanwhile takes effect once the file is whole again.
int RewriteInPlace(int fd, bool readable, std::string_view content) {
  const std::optional<std::string> old = readable ? ReadWhole(fd) : std::nullopt;
  if (readable && !old) return errno;
  if (!WithinFileSizeLimit(content.size())) return EFBIG;
  const int refusal = RewriteRefusal(AskForSpace(fd, content.size()));
  if (refusal != 0) return refusal;
  const HeldSignals held;
  const int error = WriteFrom(fd, content);
  if (error != 0 && old) WriteFrom(fd, *old);  // best effort
  return error;
}

}  // namespace gj
