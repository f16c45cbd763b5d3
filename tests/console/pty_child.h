#pragma once
// The built program as a child process, on a pseudo-terminal of its own or on two pipes. Its output
// is collected and matched byte for byte.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace gj::test {

bool SameSettings(const termios& a, const termios& b);
// Raw mode as the console sets it; a failure names the flags that are wrong.
testing::AssertionResult InRawMode(const termios& settings);

class ChildRun {
 public:
  enum class Kind {
    kTerminal,  // the program leads its own session on a new pseudo-terminal
    kPipes,     // standard input and output are pipes
  };

  explicit ChildRun(Kind kind);
  ~ChildRun();
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;

  void Send(std::string_view bytes);
  void Signal(int signal);

  // The next bytes written must be exactly `text`.
  testing::AssertionResult Expect(std::string_view text);
  // What came after the bytes that Expect has taken.
  std::string Rest() const { return output_.substr(seen_); }

  // Waits for the end of the program; its exit code, or 128 + the signal that ended it.
  int Wait();

  // The terminal's settings, through the master side, which reports those of the terminal.
  termios Settings() const;
  const termios& Before() const { return before_; }

 private:
  enum class Read { kData, kNothingYet, kClosed };

  Read ReadSome(int milliseconds);

  int inputFd_ = -1;
  int outputFd_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool outputClosed_ = false;
  termios before_{};
  std::string output_;
  std::size_t seen_ = 0;
};

}  // namespace gj::test
