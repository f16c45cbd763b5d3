#pragma once
// A new file beside the file that it is to replace. Where the file system allows it, the file has
// no name until it is complete, so that a program killed outright before then leaves nothing;
// else it has a name with a random part, which no leftover of an earlier run can block. A named
// file is registered with the process cleanup before it exists, so that no signal and no run-time
// error leaves it behind, and it removes itself when the object goes, unless it has been
// committed: renamed over its target.

#include <sys/types.h>

#include <string>

#include "data/descriptor.h"

namespace gj {

enum class TemporaryNaming {
  kUnnamedWhereSupported,  // an unnamed file (O_TMPFILE), a named one where that is not supported
  kNamed,                  // always a named file
};

class TemporaryFile {
 public:
  // Creates the file in the directory open as `directoryFd` (which must stay open while the
  // object lives), beside the entry `targetName`, with the given permission bits (the umask or
  // the directory's default access list applied). Created() tells whether that worked; a
  // directory that refuses new files refuses it.
  TemporaryFile(int directoryFd, std::string targetName, mode_t mode, TemporaryNaming naming);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Created() const { return fd_.Valid(); }
  // Why the file could not be created: the errno of the failed call.
  int CreateError() const { return createError_; }
  int Fd() const { return fd_.Get(); }
  // Flushes the file to disk, gives it its name if it has none yet, renames it over the target
  // and flushes the directory; 0 when done, else the error number of the step that failed, and
  // the file is removed then.
  int Commit();

 private:
  bool CreateUnnamed(mode_t mode);
  void CreateNamed(mode_t mode);
  bool GiveName();
  void Remove();

  int directoryFd_;
  std::string targetName_;
  std::string name_;  // empty while the file has no name
  Descriptor fd_;
  int createError_ = 0;
  bool committed_ = false;
};

}  // namespace gj
