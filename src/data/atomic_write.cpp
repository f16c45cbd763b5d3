#include "data/atomic_write.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "bytes/write_all.h"
#include "data/file_identity.h"
#include "data/file_lock.h"
#include "data/in_place_write.h"
#include "data/opened_target.h"

namespace gj {
namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;
// A writer that finds the name taken over by another writer's new file each time it is granted
// the lock opens it again, up to this many times.
constexpr int kOpenAttempts = 64;

// Closes the descriptor written through: the write's error, else the close's (0 when neither
// failed).
int CloseAfter(Descriptor& fd, int writeError) {
  const int closed = fd.Close();
  return writeError != 0 ? writeError : closed;
}

// A device or a named pipe cannot be renamed over; it is written as it is.
int WriteDirectly(Descriptor& fd, std::string_view content) {
  return CloseAfter(fd, WriteAll(fd.Get(), content) ? 0 : errno);
}

int WriteTemporary(TemporaryFile& file, std::string_view content) {
  if (!WriteAll(file.Fd(), content)) return errno;
  return file.Commit();
}

// A new file gets the bits of a plain create, with the directory's default access list.
int WriteNewFile(const std::string& path, std::string_view content, TemporaryNaming naming) {
  const OpenedPlace made = OpenPlace(path);
  if (made.error != 0) return made.error;
  TemporaryFile file(made.place.directory.Get(), made.place.name, kPlainCreateMode, naming);
  if (!file.Created()) return file.CreateError();
  return WriteTemporary(file, content);
}

// Only in the directory that holds the open file, under its name there, and only when the new
// file can be given everything that makes it the same file to its users: 0 when done, or the
// error number of the write; nothing when not tried, because it would change the file.
std::optional<int> ReplaceByRename(const OpenedTarget& target, std::string_view content,
                                   TemporaryNaming naming) {
  if (target.status.st_nlink != 1) return std::nullopt;
  const std::optional<FilePlace> place = PlaceOf(target.fd.Get());
  if (!place) return std::nullopt;
  TemporaryFile file(place->directory.Get(), place->name, kPrivateMode, naming);
  if (!file.Created() || !GiveIdentity(file.Fd(), target.fd.Get(), target.status)) {
    return std::nullopt;
  }
  return WriteTemporary(file, content);
}

// The lock is held until the file is replaced or rewritten: it goes with the target's descriptor.
int WriteLocked(OpenedTarget& target, std::string_view content, TemporaryNaming naming) {
  // Another writer may have changed the links while this one waited.
  if (fstat(target.fd.Get(), &target.status) != 0) return errno;
  const std::optional<int> renamed = ReplaceByRename(target, content, naming);
  const int error = renamed ? *renamed : RewriteInPlace(target.fd.Get(), target.readable, content);
  return CloseAfter(target.fd, error);
}

}  // namespace

int WriteFileSafely(const std::string& path, std::string_view content, TemporaryNaming naming) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    OpenedTarget target = OpenTarget(path);
    if (target.newName) return WriteNewFile(path, content, naming);
    if (target.error != 0) return target.error;
    if (!S_ISREG(target.status.st_mode)) return WriteDirectly(target.fd, content);
    // Before any signal is held: a wait for another writer can be interrupted.
    LockFile(target.fd.Get(), FileLock::kExclusive);
    if (StillNamed(path, target.fd.Get())) return WriteLocked(target, content, naming);
  }
  return EAGAIN;
}

}  // namespace gj
