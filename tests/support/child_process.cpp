#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "support/signal_action.h"

namespace gj::test {
namespace {

using Clock = std::chrono::steady_clock;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::array<int, 2> NewPipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return ends;
}

// The child's standard input: the piece being written, and when its pause is over. The end is
// non-blocking, so that a child that does not read never holds up the collecting of its output.
class InputWriter {
 public:
  InputWriter(int fd, const InputFeed& feed) : fd_(fd), feed_(feed) {
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    Next();
  }
  ~InputWriter() { CloseIfOpen(fd_); }
  InputWriter(const InputWriter&) = delete;
  InputWriter& operator=(const InputWriter&) = delete;

  // The descriptor to poll for writing at `now`; -1 while the pause lasts or once the input has
  // ended.
  int Ready(Clock::time_point now) const { return fd_ >= 0 && now >= due_ ? fd_ : -1; }
  // How long the poll at `now` may wait: until the pause is over while it lasts, else for ever
  // (for the outputs and, once the pause is over, for room in the input).
  const timespec* Patience(Clock::time_point now, timespec& left) const {
    const auto wait = due_ - now;
    if (fd_ < 0 || wait <= Clock::duration::zero()) return nullptr;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    left.tv_sec = seconds.count();
    left.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count();
    return &left;
  }

  void Write() {
    const ssize_t n = write(fd_, pending_.data(), pending_.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
      CloseIfOpen(fd_);  // the child closed its standard input
      return;
    }
    pending_.remove_prefix(static_cast<std::size_t>(n));
    if (pending_.empty()) Next();
  }

 private:
  void Next() {
    while (fd_ >= 0 && pending_.empty()) {
      const std::optional<InputPiece> piece = feed_ ? feed_() : std::nullopt;
      if (!piece) {
        CloseIfOpen(fd_);
        return;
      }
      pending_ = piece->bytes;
      due_ = Clock::now() + piece->pause;
    }
  }

  int fd_;
  const InputFeed& feed_;
  std::string_view pending_;
  Clock::time_point due_{};
};

// Appends what the output has now; closes it at its end.
void TakeOutput(int& fd, std::string& text) {
  std::array<char, 65536> buffer{};
  const ssize_t n = read(fd, buffer.data(), buffer.size());
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    CloseIfOpen(fd);
  } else {
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

int WaitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitCodeOf(status);
}

}  // namespace

StartedProgram StartProgram(const ProgramStart& start) {
  const std::array<int, 2> toChild = start.standardInput < 0 ? NewPipe() : std::array{-1, -1};
  const std::array<int, 2> fromChild = NewPipe();
  const std::array<int, 2> errorsFromChild = NewPipe();
  // Made before the fork: the child only calls what is safe between a fork and an exec.
  std::vector<char*> argv = {const_cast<char*>(GAUSSJORDAN_BINARY)};
  for (const std::string& argument : start.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(start.standardInput >= 0 ? start.standardInput : toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    dup2(errorsFromChild[1], STDERR_FILENO);
    if (!start.directory.empty() && chdir(start.directory.c_str()) != 0) _exit(kExecFailed);
    signal(SIGPIPE, SIG_DFL);
    if (start.beforeExec && !start.beforeExec()) _exit(kExecFailed);
    execv(GAUSSJORDAN_BINARY, argv.data());
    _exit(kExecFailed);
  }
  if (toChild[0] >= 0) close(toChild[0]);
  close(fromChild[1]);
  close(errorsFromChild[1]);
  return {pid, toChild[1], fromChild[0], errorsFromChild[0]};
}

ProgramRun CollectRun(StartedProgram child, const InputFeed& feed) {
  const ScopedSignalAction ignorePipe(SIGPIPE, SIG_IGN);
  ProgramRun run;
  {
    InputWriter input(child.input, feed);
    while (child.output >= 0 || child.errors >= 0) {
      const Clock::time_point now = Clock::now();
      std::array<pollfd, 3> fds = {pollfd{child.output, POLLIN, 0}, pollfd{child.errors, POLLIN, 0},
                                   pollfd{input.Ready(now), POLLOUT, 0}};
      timespec left{};
      if (ppoll(fds.data(), fds.size(), input.Patience(now, left), nullptr) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (child.output >= 0 && fds[0].revents != 0) TakeOutput(child.output, run.output);
      if (child.errors >= 0 && fds[1].revents != 0) TakeOutput(child.errors, run.errors);
      if (fds[2].fd >= 0 && fds[2].revents != 0) input.Write();
    }
  }
  CloseIfOpen(child.output);
  CloseIfOpen(child.errors);
  run.exitCode = WaitForEnd(child.pid);
  return run;
}

InputFeed WholeInput(std::string_view input) {
  return [input, given = false]() mutable -> std::optional<InputPiece> {
    if (given) return std::nullopt;
    given = true;
    return InputPiece{input};
  };
}

}  // namespace gj::test
