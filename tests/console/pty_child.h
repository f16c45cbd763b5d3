#pragma once
// The built program as a child process: on a pseudo-terminal of its own, on two pipes, or as a job
// of a job-control shell that leads the pseudo-terminal's session (a small one of the test's own,
// or an interactive bash). Its output is collected and matched byte for byte.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>

#include "support/run_program.h"

namespace gj::test {

// What the program writes on a terminal: the clear-screen sequence, and the line end after a
// menu key's echo with the empty line below it.
inline const std::string kClear = "\x1b[H\x1b[2J";
inline const std::string kEchoGap = "\r\n\r\n";

bool SameSettings(const termios& a, const termios& b);
// Raw mode as the console sets it; a failure names the flags that are wrong.
testing::AssertionResult InRawMode(const termios& settings);

// How a ChildRun starts the program, for the kinds that start it themselves (all but
// kInteractiveShell).
struct ChildStart {
  // As the child of `sh -c`, which waits for it and then exits with its status; the shell stands
  // where the program would (the session leader, the job), and signals still go to the program.
  bool underShell = false;
  bool stopIgnored = false;  // SIGTSTP ignored, as the program inherits it
};

class ChildRun {
 public:
  enum class Kind {
    kTerminal,          // the program leads its own session on a new pseudo-terminal
    kPipes,             // standard input and output are pipes
    kForegroundJob,     // the test's job shell starts the program as its foreground job
    kBackgroundJob,     // the same, as a background job
    kOutputToPipeJob,   // a foreground job whose standard output is a pipe
    kInteractiveShell,  // bash -i leads the session; the program is started by typing its path
  };
  enum class Resume { kForeground, kBackground };

  explicit ChildRun(Kind kind, ChildStart start = {});
  ~ChildRun();
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;

  void Send(std::string_view bytes);
  // To the program itself, never to a shell above it (for kInteractiveShell: the program in the
  // shell's foreground job).
  void Signal(int signal);
  // Waits until a signal sent to the program is no longer pending: its handler has begun.
  testing::AssertionResult AwaitDelivery(int signal);

  // The next bytes written must be exactly `text`.
  testing::AssertionResult Expect(std::string_view text);
  // Skips what is written until `text` has come, and takes it too.
  testing::AssertionResult Await(std::string_view text);
  // What came after the bytes that Expect and Await have taken.
  std::string Rest() const { return output_.substr(seen_); }

  // Waits for the end of the program (for kInteractiveShell and under a shell: of the shell); its
  // exit code as ExitCodeOf gives it.
  int Wait();

  // The jobs only, through their shell: waits until the program (under a shell: that shell) stops
  // (the job shell then takes the terminal back, leaving its settings as the program left them)
  // and returns the signal that stopped it, 0 when it ended instead. Resume hands the terminal to
  // the program when in the foreground, then sends SIGCONT.
  int WaitForStop();
  void Continue(Resume resume);

  // The terminal's settings, through the master side, which reports and sets those of the terminal.
  termios Settings() const;
  void SetSettings(const termios& settings);
  const termios& Before() const { return before_; }

 private:
  enum class Read { kData, kNothingYet, kClosed };
  struct ShellEvent {
    int kind = 0;
    int value = 0;
  };

  void StartJob(Kind kind);
  void StartProgram(Kind kind);
  void StartShell();
  // The program's process: pid_, or the one in the process group that runs the built program.
  pid_t Program() const;
  Read ReadSome(int milliseconds);
  ShellEvent NextShellEvent();
  void Command(char command);

  Kind kind_;
  ChildStart start_;
  int inputFd_ = -1;
  int outputFd_ = -1;
  int commandFd_ = -1;  // to the job shell
  int eventFd_ = -1;    // from the job shell
  pid_t pid_ = -1;      // the program, or the shell above it or leading the session
  pid_t shellPid_ = -1;
  bool ended_ = false;
  bool outputClosed_ = false;
  termios before_{};
  std::string output_;
  std::size_t seen_ = 0;
};

}  // namespace gj::test
