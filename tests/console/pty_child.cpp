#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace gj::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);  // only reached when a test fails
constexpr int kPollMilliseconds = 20;
constexpr int kSignalExitBase = 128;
constexpr int kCannotStart = 126;
constexpr int kCannotExecute = 127;

std::string Escaped(std::string_view text) {
  std::string shown;
  for (char c : text) {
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

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalExitBase + WTERMSIG(status);
}

}  // namespace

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
  if (settings.c_cc[VSUSP] != _POSIX_VDISABLE || settings.c_cc[VQUIT] != _POSIX_VDISABLE) {
    return testing::AssertionFailure() << "a suspend or quit key";
  }
  return testing::AssertionSuccess();
}

ChildRun::ChildRun(Kind kind) {
  int childIn = -1;
  int childOut = -1;
  if (kind == Kind::kTerminal) {
    EXPECT_EQ(openpty(&inputFd_, &childIn, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(tcgetattr(childIn, &before_), 0);
    fcntl(inputFd_, F_SETFD, FD_CLOEXEC);
    outputFd_ = inputFd_;
  } else {
    std::array<int, 2> toChild{};
    std::array<int, 2> fromChild{};
    EXPECT_EQ(pipe2(toChild.data(), O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(fromChild.data(), O_CLOEXEC), 0);
    childIn = toChild[0];
    inputFd_ = toChild[1];
    childOut = fromChild[1];
    outputFd_ = fromChild[0];
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (kind == Kind::kTerminal) {
      if (login_tty(childIn) != 0) _exit(kCannotStart);
    } else {
      dup2(childIn, STDIN_FILENO);
      dup2(childOut, STDOUT_FILENO);
    }
    execl(GAUSSJORDAN_BINARY, GAUSSJORDAN_BINARY, static_cast<char*>(nullptr));
    _exit(kCannotExecute);
  }
  close(childIn);
  if (childOut >= 0) close(childOut);
}

ChildRun::~ChildRun() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outputFd_ != inputFd_) close(outputFd_);
  close(inputFd_);
}

void ChildRun::Send(std::string_view bytes) {
  ASSERT_EQ(write(inputFd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void ChildRun::Signal(int signal) {
  kill(pid_, signal);
}

testing::AssertionResult ChildRun::Expect(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (output_.size() < seen_ + text.size() && std::chrono::steady_clock::now() < deadline) {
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

int ChildRun::Wait() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not end";
      return -1;
    }
    ReadSome(kPollMilliseconds);
  }
  ended_ = true;
  while (ReadSome(0) == Read::kData) {
  }
  return ExitCodeOf(status);
}

termios ChildRun::Settings() const {
  termios now{};
  EXPECT_EQ(tcgetattr(inputFd_, &now), 0);
  return now;
}

ChildRun::Read ChildRun::ReadSome(int milliseconds) {
  if (outputClosed_) return Read::kClosed;
  pollfd ready{outputFd_, POLLIN, 0};
  if (poll(&ready, 1, milliseconds) <= 0) return Read::kNothingYet;
  std::array<char, 4096> buffer{};
  const ssize_t count = read(outputFd_, buffer.data(), buffer.size());
  if (count <= 0) {
    outputClosed_ = true;  // EIO once the terminal has no other end
    return Read::kClosed;
  }
  output_.append(buffer.data(), static_cast<std::size_t>(count));
  return Read::kData;
}

}  // namespace gj::test
