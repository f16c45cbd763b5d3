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
// A writer that finds the name taken over by another writer's file each time it opens it or is
// granted the lock opens it again, up to this many times.
constexpr int kOpenAttempts = 64;

// The outcome of one way of writing: 0 or the error number; none when the name turned out to hold
// another file than the one found, so that the write starts again from the probe.
using Attempt = std::optional<int>;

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

std::function<void()> At(const WriteStepHook& hook, WriteStep step) {
  if (!hook) return {};
  return [&hook, step] { hook(step); };
}

// A new file gets the bits of a plain create, with the directory's default access list, and its
// name only once it is whole.
Attempt WriteNewFile(const FilePlace& place, std::string_view content, TemporaryNaming naming,
                     const WriteStepHook& hook) {
  TemporaryFile file(place.directory.Get(), place.name, kPlainCreateMode, naming);
  if (!file.Created()) return file.CreateError();
  if (!WriteAll(file.Fd(), content)) return errno;
  const int error = file.Commit(Placing::kNewName, At(hook, WriteStep::kBeforeLink));
  if (error == EEXIST) return std::nullopt;
  return error;
}

// Only in the directory that holds the open file, under its name there, where that directory lets
// the temporary name be removed again, and only when the new file can be given everything that
// makes it the same file to its users: 0 when done, or the error number of the write; nothing
// when not tried, because it would change the file or could leave a name behind.
std::optional<int> ReplaceByRename(const OpenedTarget& target, std::string_view content,
                                   TemporaryNaming naming, const WriteStepHook& hook) {
  if (target.status.st_nlink != 1) return std::nullopt;
  const std::optional<FilePlace> place = PlaceOf(target.fd.Get());
  if (!place || !CanRemoveNames(place->directory.Get())) return std::nullopt;
  TemporaryFile file(place->directory.Get(), place->name, kPrivateMode, naming);
  if (!file.Created() || !GiveIdentity(file.Fd(), target.fd.Get(), target.status)) {
    return std::nullopt;
  }
  if (!WriteAll(file.Fd(), content)) return errno;
  return file.Commit(Placing::kReplace, At(hook, WriteStep::kBeforeRename));
}

// The lock is held until the file is replaced or rewritten: it goes with the target's descriptor.
Attempt WriteExisting(OpenedTarget& target, const std::string& path, std::string_view content,
                      TemporaryNaming naming, const WriteStepHook& hook) {
  if (!S_ISREG(target.status.st_mode)) return WriteDirectly(target.fd, content);
  // Before any signal is held: the wait ends in time, and a signal still ends the program.
  if (LockFile(target.fd.Get(), FileLock::kExclusive) == LockOutcome::kHeldElsewhere) {
    return EWOULDBLOCK;
  }
  if (!StillNamed(path, target.fd.Get())) return std::nullopt;
  // Another writer may have changed the links while this one waited.
  if (fstat(target.fd.Get(), &target.status) != 0) return errno;
  const std::optional<int> renamed = ReplaceByRename(target, content, naming, hook);
  return renamed ? *renamed : RewriteInPlace(target.fd.Get(), target.readable, content);
}

}  // namespace

int WriteFileSafely(const std::string& path, std::string_view content, TemporaryNaming naming,
                    const WriteStepHook& atStep) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    OpenedTarget target = OpenTarget(path, At(atStep, WriteStep::kBeforeOpen));
    Attempt outcome;
    if (target.newName) {
      outcome = WriteNewFile(target.place, content, naming, atStep);
    } else if (target.changed) {
      continue;
    } else if (target.error != 0) {
      return target.error;
    } else {
      outcome = WriteExisting(target, path, content, naming, atStep);
    }
    if (outcome != 0) RemoveCreated(target);
    if (outcome) return CloseAfter(target.fd, *outcome);
  }
  return EAGAIN;
}

}  // namespace gj
