#pragma once
// A console in stream mode, in this process: its input is given bytes, on a pipe (closed after
// them) or in a memory file, and its output goes into a memory file unless another is given.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/descriptor_console.h"

namespace gj::test {

class StreamConsole {
 public:
  enum class Input { kPipe, kFile };

  explicit StreamConsole(std::string_view input, Input kind = Input::kPipe, int outputFd = -1);
  ~StreamConsole();
  StreamConsole(const StreamConsole&) = delete;
  StreamConsole& operator=(const StreamConsole&) = delete;

  DescriptorConsole& Get() { return *console_; }
  // What has reached the output so far (the console's buffer is not flushed).
  std::string Output() const;
  // The console's buffer flushed, then everything written.
  std::string FlushedOutput();

 private:
  bool ownsOutput_;
  int input_ = -1;
  int output_ = -1;
  std::optional<DescriptorConsole> console_;
};

// Runs one command on a started console fed with `keys` (from a file); everything it wrote.
std::string RunOnConsole(std::string_view keys, const std::function<void(Console&)>& command);

}  // namespace gj::test
