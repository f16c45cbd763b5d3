#pragma once
// A new file beside the file that it is to replace. It is registered with the process cleanup
// before it exists, so that no signal and no run-time error leaves it behind, and it removes
// itself when the object goes, unless it has been committed: renamed over its target.

#include <sys/types.h>

#include <string>

namespace gj {

// Everything up to and including the last "/" ("" for a name in the working directory).
std::string DirectoryPrefix(const std::string& path);

class TemporaryFile {
 public:
  // Creates the file exclusively in the target's directory, with the given permission bits (the
  // umask applied). Created() tells whether that worked.
  TemporaryFile(const std::string& target, mode_t mode);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Created() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Flushes the file to disk, closes it, renames it over the target and flushes the directory;
  // false when the file could not be put in place, and it is removed then.
  bool Commit();

 private:
  void Remove();

  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace gj
