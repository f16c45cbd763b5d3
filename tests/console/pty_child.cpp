/*
 * Starts the built program in a child process and gathers its output for comparison byte by byte.
 * The program is forked directly, started by a small job shell, or left for an interactive bash to
 * start; the job shell takes one-byte commands on one pipe and answers with pairs of integers on
 * another. Output goes through ReadSome into output_, and seen_ marks how much Expect and Await
 * have consumed. The loops that wait for an exit or a shell event also read output, so that the
 * program does not block on a full pipe or terminal.
 */
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/pseudo_terminal.h"

namespace gj::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);  // only reached when a test fails
// Limits a single poll, so that the waiting loops get back to their deadline and to the child's
// state.
constexpr int kPollMilliseconds = 20;
// Exit code of a forked child that could not take its terminal or report to the test; a failed
// exec ends with kExecFailed instead.
constexpr int kCannotStart = 126;

// What the job shell reports, and what it is told.
constexpr int kJobStarted = 1;
constexpr int kJobStopped = 2;
constexpr int kJobEnded = 3;
constexpr char kCommandWait = 'w';
constexpr char kCommandForeground = 'f';
// The job shell resumes the job on any byte but w; this one differs from f only in not handing
// over the terminal.
constexpr char kCommandBackground = 'b';

std::string Escaped(std::string_view text) {
  std::string shown;
  for (char c : text) {
    // Without the cast a signed char of 8Ah would reach %02x as ffffff8a.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < 0x7f) {
      shown += c;
    } else {
      std::array<char, 8> code{};
      std::snprintf(code.data(), code.size(), "\\x%02x", byte);
      shown += code.data();
    }
  }
  return shown;
}

// Both integers go out in one write. One this small is atomic on a pipe, so the reader gets the
// pair whole.
void Report(int eventFd, int kind, int value) {
  const std::array<int, 2> event{kind, value};
  if (write(eventFd, event.data(), sizeof event) != static_cast<ssize_t>(sizeof event)) {
    _exit(kCannotStart);
  }
}

// Replaces this child with the built program, or with sh -c running it.
[[noreturn]] void ExecProgram(const ChildStart& start) {
  // An ignored signal stays ignored across exec, unlike a handler, so this reaches the program
  // even through sh.
  if (start.stopIgnored) signal(SIGTSTP, SIG_IGN);
  if (start.underShell) {
    // The program's path as $0; no exec of the last command, so that the shell stays its parent.
    execl("/bin/sh", "sh", "-c", "\"$0\"; exit $?", GAUSSJORDAN_BINARY,
          static_cast<char*>(nullptr));
  } else {
    execl(GAUSSJORDAN_BINARY, GAUSSJORDAN_BINARY, static_cast<char*>(nullptr));
  }
  _exit(kExecFailed);
}

// The process in `group` that runs the built program, from /proc/PID/stat ("PID (NAME) STATE
// PARENT GROUP ..."); -1 when there is none.
pid_t ProgramInGroup(pid_t group) {
  const std::string binary = GAUSSJORDAN_BINARY;
  // The name as stat shows it, in parentheses. The kernel keeps at most 15 bytes of it, so the
  // match relies on the binary's file name being no longer.
  const std::string name = "(" + binary.substr(binary.rfind('/') + 1) + ")";
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the directory listing and this read; it is then passed over.
    if (!std::getline(stat, line)) continue;
    // Searched from the end, since a process name may itself contain a parenthesis. In "123 (foo)
    // S" the name starts at 3 + 1 = 4 and nameEnd is 8, so 8 - 3 = 5 characters are compared:
    // "(foo)".
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos ||
        line.compare(pid.size() + 1, nameEnd - pid.size(), name) != 0) {
      continue;
    }
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string state;
    pid_t parent = 0;
    pid_t itsGroup = 0;
    if (fields >> state >> parent >> itsGroup && itsGroup == group) return std::stoi(pid);
  }
  return -1;
}

// The job shell, in the child that leads the terminal's session: starts the program in a process
// group of its own (so that its stops are not discarded, as they are in an orphaned group), then
// does what the test tells it, as an interactive shell does for its jobs.
[[noreturn]] void RunJobShell(int terminal, bool foreground, const ChildStart& start,
                              int programOutput, int commands, int events) {
  // Makes this child a session leader with the terminal as its controlling one and as descriptors
  // 0 to 2, which is why STDIN_FILENO names the terminal below.
  if (login_tty(terminal) != 0) _exit(kCannotStart);
  signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground while it is not in it
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    if (foreground) tcsetpgrp(STDIN_FILENO, getpid());
    // Restored only after tcsetpgrp, which would otherwise stop this still-background child, and
    // before exec, which would pass the ignored signal on to the program.
    signal(SIGTTOU, SIG_DFL);
    if (programOutput >= 0) dup2(programOutput, STDOUT_FILENO);
    ExecProgram(start);
  }
  // Parent and child both make this call, so the group exists whichever runs first; the later
  // tcsetpgrp and kill depend on it.
  setpgid(program, program);
  // While the shell held this write end, the test would not see end of file after the program
  // ends.
  if (programOutput >= 0) close(programOutput);
  Report(events, kJobStarted, program);
  char command = 0;
  while (read(commands, &command, 1) == 1) {
    if (command == kCommandWait) {
      int status = 0;
      // WUNTRACED makes the wait return on a stop as well as on an end; a signal that interrupts
      // it just starts it again.
      while (waitpid(program, &status, WUNTRACED) < 0 && errno == EINTR) {
      }
      if (WIFSTOPPED(status)) {
        tcsetpgrp(STDIN_FILENO, getpgrp());
        Report(events, kJobStopped, WSTOPSIG(status));
      } else {
        Report(events, kJobEnded, status);
      }
    } else {
      // The terminal is handed over before SIGCONT; a program woken first could touch the terminal
      // from the background and be stopped again.
      if (command == kCommandForeground) tcsetpgrp(STDIN_FILENO, program);
      // The negative number addresses the whole group, so under sh both the shell and the program
      // resume.
      kill(-program, SIGCONT);
    }
  }
  kill(-program, SIGKILL);
  _exit(0);
}

}  // namespace

// Compared by member, because padding bytes in the structure could differ between equal settings.
// The line discipline c_line is not compared.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

testing::AssertionResult InRawMode(const termios& settings) {
  if ((settings.c_lflag & (ICANON | ECHO | IEXTEN)) != 0) {
    return testing::AssertionFailure() << "canonical input, echo or extensions on";
  }
  if ((settings.c_lflag & ISIG) == 0) return testing::AssertionFailure() << "no signal keys";
  if ((settings.c_iflag & (ICRNL | IXON)) != 0) {
    return testing::AssertionFailure() << "CR translated or flow control on";
  }
  if ((settings.c_oflag & OPOST) != 0) return testing::AssertionFailure() << "output processed";
  // Signal keys must stay on for the interrupt character, so these two have to be disabled one by
  // one for 1Ah and 1Ch to arrive as ordinary bytes.
  if (settings.c_cc[VSUSP] != _POSIX_VDISABLE || settings.c_cc[VQUIT] != _POSIX_VDISABLE) {
    return testing::AssertionFailure() << "a suspend or quit key";
  }
  return testing::AssertionSuccess();
}

ChildRun::ChildRun(Kind kind, ChildStart start) : kind_(kind), start_(start) {
  switch (kind) {
    case Kind::kTerminal:
    case Kind::kPipes:
      StartProgram(kind);
      break;
    case Kind::kForegroundJob:
    case Kind::kBackgroundJob:
    case Kind::kOutputToPipeJob:
      StartJob(kind);
      break;
    case Kind::kInteractiveShell:
      StartShell();
      break;
  }
}

void ChildRun::StartProgram(Kind kind) {
  PseudoTerminal pty;  // its terminal side closed here once the child has it
  std::array<int, 2> toChild{-1, -1};
  std::array<int, 2> fromChild{-1, -1};
  if (kind == Kind::kTerminal) {
    pty = OpenPseudoTerminal();
    // Taken before the fork, so the program cannot have changed the settings yet.
    before_ = pty.Settings();
    inputFd_ = pty.ReleaseMaster();
    outputFd_ = inputFd_;
  } else {
    // Close-on-exec keeps the spare pipe ends out of the program; the copies dup2 makes on
    // descriptors 0 and 1 do not carry the flag.
    EXPECT_EQ(pipe2(toChild.data(), O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(fromChild.data(), O_CLOEXEC), 0);
    inputFd_ = toChild[1];
    outputFd_ = fromChild[0];
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (kind == Kind::kTerminal) {
      if (login_tty(pty.Terminal()) != 0) _exit(kCannotStart);
    } else {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
    }
    ExecProgram(start_);
  }
  if (kind != Kind::kTerminal) {
    // The child has its own copies. Keeping fromChild[1] open here would hide the end of the
    // output from ReadSome.
    close(toChild[0]);
    close(fromChild[1]);
  }
}

void ChildRun::StartJob(Kind kind) {
  PseudoTerminal pty = OpenPseudoTerminal();
  before_ = pty.Settings();
  inputFd_ = pty.ReleaseMaster();
  outputFd_ = inputFd_;
  int programOutput = -1;
  if (kind == Kind::kOutputToPipeJob) {
    std::array<int, 2> fromProgram{};
    EXPECT_EQ(pipe2(fromProgram.data(), O_CLOEXEC), 0);
    // Replaces only the output side: keys and settings still go through the terminal's master,
    // while the program's output is read from the pipe.
    outputFd_ = fromProgram[0];
    programOutput = fromProgram[1];
  }
  std::array<int, 2> commands{};
  std::array<int, 2> events{};
  EXPECT_EQ(pipe2(commands.data(), O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(events.data(), O_CLOEXEC), 0);
  shellPid_ = fork();
  if (shellPid_ == 0) {
    RunJobShell(pty.Terminal(), kind != Kind::kBackgroundJob, start_, programOutput, commands[0],
                events[1]);
  }
  close(pty.ReleaseTerminal());  // the job shell's from now on
  if (programOutput >= 0) close(programOutput);
  close(commands[0]);
  // With this copy closed, the death of the job shell shows up as end of file in NextShellEvent
  // rather than as a wait for the deadline.
  close(events[1]);
  commandFd_ = commands[1];
  eventFd_ = events[0];
  // Waiting here makes pid_ valid when the constructor returns. The shell reports only after its
  // setpgid, so the job's group exists by then too.
  const ShellEvent started = NextShellEvent();
  EXPECT_EQ(started.kind, kJobStarted);
  pid_ = started.value;
}

// Does not record before_, so Before() returns zeroed settings for this kind.
void ChildRun::StartShell() {
  PseudoTerminal pty = OpenPseudoTerminal();
  inputFd_ = pty.ReleaseMaster();
  outputFd_ = inputFd_;
  pid_ = fork();
  if (pid_ == 0) {
    if (login_tty(pty.Terminal()) != 0) _exit(kCannotStart);
    // A fixed prompt, with the startup files switched off below, makes bash's own output
    // predictable; the history settings keep typed commands from being saved.
    setenv("PS1", "$ ", 1);
    setenv("HISTFILE", "/dev/null", 1);
    execlp("bash", "bash", "--norc", "--noprofile", "--noediting", "+o", "history", "-i",
           static_cast<char*>(nullptr));
    _exit(kExecFailed);
  }
}

ChildRun::~ChildRun() {
  if (shellPid_ > 0) {
    // Killing the shell alone would not reach the job's separate group. The guard matters: pid_ is
    // -1 once the job has ended and 0 if its start was never reported, and kill with 0 would hit
    // the test's own group.
    if (pid_ > 0) kill(-pid_, SIGKILL);  // the job's process group
    kill(shellPid_, SIGKILL);
    waitpid(shellPid_, nullptr, 0);
    close(commandFd_);
    close(eventFd_);
  } else if (pid_ > 0 && !ended_) {
    if (kind_ == Kind::kInteractiveShell) {
      // Bash gives each job its own group, so the foreground group is killed separately unless it
      // is bash itself.
      const pid_t job = tcgetpgrp(inputFd_);
      if (job > 0 && job != pid_) kill(-job, SIGKILL);
    }
    if (start_.underShell) kill(-pid_, SIGKILL);  // the session leader's process group
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // On a terminal both names hold the same descriptor, which must be closed only once.
  if (outputFd_ != inputFd_) close(outputFd_);
  close(inputFd_);
}

void ChildRun::Send(std::string_view bytes) {
  ASSERT_EQ(write(inputFd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

pid_t ChildRun::Program() const {
  // pid_ is the program itself unless a shell stands above it. Then the process is looked up by
  // group: bash's foreground group, or that of sh, which leads one on a terminal or as a job.
  if (kind_ != Kind::kInteractiveShell && !start_.underShell) return pid_;
  return ProgramInGroup(kind_ == Kind::kInteractiveShell ? tcgetpgrp(inputFd_) : pid_);
}

void ChildRun::Signal(int signal) {
  const pid_t program = Program();
  // Stops here on -1, which kill would take as every process the user may signal.
  ASSERT_GT(program, 0) << "the program does not run";
  kill(program, signal);
}

// The program's pending signals, from the masks in /proc (of the thread and of the process).
testing::AssertionResult ChildRun::AwaitDelivery(int signal) {
  const std::string statusFile = "/proc/" + std::to_string(Program()) + "/status";
  // Signal n is bit n - 1 of the mask: SIGTERM, 15, is 4000h.
  const unsigned long long bit = 1ULL << (signal - 1);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream status(statusFile);
    std::string line;
    bool pending = false;
    while (std::getline(status, line)) {
      if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
        pending = pending || (std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & bit) != 0;
      }
    }
    // Only a file that was opened and read through reaches end of file, so a vanished process
    // counts as a failure and not as a delivery.
    if (!status.eof()) return testing::AssertionFailure() << "no " << statusFile;
    if (!pending) return testing::AssertionSuccess();
    poll(nullptr, 0, 1);
  }
  return testing::AssertionFailure() << "signal " << signal << " still pending";
}

// Waits for as many bytes as the text has, then compares once. seen_ moves only on a match, so
// after a failure Rest() still shows the unexpected bytes; any surplus is left for the next call.
testing::AssertionResult ChildRun::Expect(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (output_.size() < seen_ + text.size() && std::chrono::steady_clock::now() < deadline) {
    // Nothing more can come, so the comparison is made at once instead of at the deadline.
    if (ReadSome(kPollMilliseconds) == Read::kClosed) break;
  }
  const std::string next = output_.substr(seen_, text.size());
  if (next != text) {
    return testing::AssertionFailure()
           << "expected \"" << Escaped(text) << "\"\n  but got \"" << Escaped(next) << "\"";
  }
  seen_ += text.size();
  return testing::AssertionSuccess();
}

testing::AssertionResult ChildRun::Await(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::size_t found = output_.find(text, seen_);
  while (found == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (ReadSome(kPollMilliseconds) == Read::kClosed) break;
    // Searches again from seen_ and not from the newest bytes, so a text split between two reads
    // is still found.
    found = output_.find(text, seen_);
  }
  if (found == std::string::npos) {
    return testing::AssertionFailure()
           << "\"" << Escaped(text) << "\" did not come; after it got \"" << Escaped(Rest())
           << "\"";
  }
  seen_ = found + text.size();
  return testing::AssertionSuccess();
}

int ChildRun::Wait() {
  if (shellPid_ > 0) {
    // Only a parent can wait for a process, so the job shell does it. A stop reported here instead
    // of an end counts as a failure.
    Command(kCommandWait);
    const ShellEvent event = NextShellEvent();
    if (event.kind != kJobEnded) {
      ADD_FAILURE() << "the program did not end";
      return -1;
    }
    // The process has been reaped and its number may be reused, so the destructor must not signal
    // it.
    pid_ = -1;
    // Takes in what the program wrote just before it ended, so that Rest() is complete.
    while (ReadSome(0) == Read::kData) {
    }
    return ExitCodeOf(event.value);
  }
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not end";
      return -1;
    }
    // Serves as the pause between checks and keeps the output moving, since a program blocked on a
    // full pipe would never end.
    ReadSome(kPollMilliseconds);
  }
  ended_ = true;
  while (ReadSome(0) == Read::kData) {
  }
  return ExitCodeOf(status);
}

// Returns 0 both when the program ended and when no report came, though the latter also fails the
// test.
int ChildRun::WaitForStop() {
  Command(kCommandWait);
  const ShellEvent event = NextShellEvent();
  if (event.kind == kJobEnded) pid_ = -1;
  return event.kind == kJobStopped ? event.value : 0;
}

// Returns once the command is in the pipe, and no event answers it; the effect shows in the output
// or at the next wait.
void ChildRun::Continue(Resume resume) {
  Command(resume == Resume::kForeground ? kCommandForeground : kCommandBackground);
}

termios ChildRun::Settings() const {
  // Works after the program has ended too, because the master stays open until destruction. For a
  // run on pipes the call fails the test.
  termios now{};
  EXPECT_EQ(tcgetattr(inputFd_, &now), 0);
  return now;
}

void ChildRun::SetSettings(const termios& settings) {
  EXPECT_EQ(tcsetattr(inputFd_, TCSANOW, &settings), 0);
}

ChildRun::Read ChildRun::ReadSome(int milliseconds) {
  if (outputClosed_) return Read::kClosed;
  pollfd ready{outputFd_, POLLIN, 0};
  // A timeout and an interrupted poll both count as nothing yet; the callers' loops try again.
  if (poll(&ready, 1, milliseconds) <= 0) return Read::kNothingYet;
  std::array<char, 4096> buffer{};
  const ssize_t count = read(outputFd_, buffer.data(), buffer.size());
  // A pipe reports its end as 0 and a terminal as an error; both are remembered, so later calls
  // return without reading.
  if (count <= 0) {
    outputClosed_ = true;  // EIO once the terminal has no other end
    return Read::kClosed;
  }
  output_.append(buffer.data(), static_cast<std::size_t>(count));
  return Read::kData;
}

// The program's output is taken in meanwhile, so that it never waits for a full terminal.
ChildRun::ShellEvent ChildRun::NextShellEvent() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // poll skips a negative descriptor. A closed output left in the set would be ready every time
    // and turn the loop into a busy one.
    std::array<pollfd, 2> ready{
        {{eventFd_, POLLIN, 0}, {outputClosed_ ? -1 : outputFd_, POLLIN, 0}}};
    if (poll(ready.data(), ready.size(), kPollMilliseconds) <= 0) continue;
    if (ready[1].revents != 0) ReadSome(0);
    if (ready[0].revents != 0) {
      std::array<int, 2> event{};
      if (read(eventFd_, event.data(), sizeof event) != static_cast<ssize_t>(sizeof event)) break;
      return {event[0], event[1]};
    }
  }
  ADD_FAILURE() << "the job shell reported nothing";
  // Kind 0 matches none of the job events, so callers take it as neither a stop nor an end.
  return {};
}

void ChildRun::Command(char command) {
  ASSERT_EQ(write(commandFd_, &command, 1), 1);
}

}  // namespace gj::test
