#pragma once
// What the data file and session benchmarks set up: a scratch directory and a workspace holding
// the pool's system of order 20, with the data file that W writes for it.

#include <string>
#include <vector>

#include "workspace/workspace.h"

namespace gj::bench {

// A directory of its own under TMPDIR (or /tmp), or under the directory given, removed with
// everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  explicit ScratchDirectory(const std::string& base);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  bool Ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline constexpr int kFileOrder = MaxRows;

// The pool's system of order 20, present, with its file named `fileName`.
Workspace SystemWorkspace(const std::string& fileName);
// Writes the workspace's system to its file as W writes it; false when that failed.
bool WriteSystemFile(const Workspace& workspace);

// Starts the program with the arguments, standard input and output on /dev/null (standard error
// to `errorFile` where one is given), and waits; the wall time in seconds, or a negative time
// when it did not end with status 0.
double RunProgram(const std::vector<std::string>& arguments, const std::string& errorFile = {});

}  // namespace gj::bench
