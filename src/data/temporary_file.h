#pragma once
// A new file beside the file that it is to replace, or under a name that nothing has yet. Where
// the file system allows it, the file has no name until it is complete, so that a program killed
// outright before then leaves nothing; a new name is then linked to it directly, and it gets a
// temporary name (with a random part, which no leftover of an earlier run can block) only to be
// renamed over a file that exists. It gets a temporary name only in a directory where that name
// can be removed again: not in an append-only or immutable one. A named file is registered with
// the process cleanup before it exists, so that no signal, no fault and no run-time error leaves
// it behind, and it removes itself when the object goes, unless it has been committed.

#include <sys/types.h>

#include <functional>
#include <string>

#include "data/descriptor.h"

namespace gj {

enum class TemporaryNaming {
  kUnnamedWhereSupported,  // an unnamed file (O_TMPFILE), a named one where that is not supported
  kNamed,                  // always a named file
};

// Whether a name made in the directory open as `directoryFd` can be removed again: false for an
// append-only or immutable directory.
bool CanRemoveNames(int directoryFd);

// What the commit does with the target's name.
enum class Placing {
  kReplace,  // rename over the file that has the name
  kNewName,  // give the file the name, which must be free: EEXIST when another file took it
};

class TemporaryFile {
 public:
  // Creates the file in the directory open as `directoryFd` (which must stay open while the
  // object lives), beside the entry `targetName`, with the given permission bits (the umask or
  // the directory's default access list applied). Created() tells whether that worked; a
  // directory that refuses new files refuses it, and a named file is refused (EPERM) where its
  // name could not be removed again.
  TemporaryFile(int directoryFd, std::string targetName, mode_t mode, TemporaryNaming naming);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Created() const { return fd_.Valid(); }
  // Why the file could not be created: the errno of the failed call.
  int CreateError() const { return createError_; }
  int Fd() const { return fd_.Get(); }
  // Flushes the file to disk and puts it under the target's name as `placing` says, a temporary
  // name first where it replaces a file, then flushes the directory; 0 when done, else the error
  // number of the step that failed, and the file is removed then. `beforePlacing`, a test's seam,
  // runs just before the rename or the link.
  int Commit(Placing placing, const std::function<void()>& beforePlacing = {});

 private:
  bool CreateUnnamed(mode_t mode);
  void CreateNamed(mode_t mode);
  bool GiveName();
  int Place(Placing placing);
  void Remove();

  int directoryFd_;
  std::string targetName_;
  std::string name_;  // empty while the file has no name
  Descriptor fd_;
  int createError_ = 0;
  bool committed_ = false;
};

}  // namespace gj
