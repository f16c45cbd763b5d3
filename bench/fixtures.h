#pragma once
// What the data file and session benchmarks set up: a scratch directory, a console on /dev/null
// and a workspace holding the pool's system of order 20.

#include <string>

#include "console/descriptor_console.h"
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

// A console in stream mode whose input and output are /dev/null.
class QuietConsole {
 public:
  QuietConsole();
  ~QuietConsole();
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

  Console& Get() { return console_; }

 private:
  int input_;
  int output_;
  DescriptorConsole console_;
};

inline constexpr int kFileOrder = MaxRows;

// The pool's system of order 20, present, with its file named `fileName`.
Workspace SystemWorkspace(const std::string& fileName);

}  // namespace gj::bench
