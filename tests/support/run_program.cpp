#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gj::test {
namespace {

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Feeds the child's standard input and drains its two outputs without blocking on either.
void Exchange(int in, int out, int err, std::string_view input, ProgramRun& run) {
  std::size_t written = 0;
  if (input.empty()) CloseIfOpen(in);
  char buffer[65536];
  while (out >= 0 || err >= 0) {
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? out : err;
      if (fd < 0 || fds[k].revents == 0) continue;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) {
        CloseIfOpen(fd);
      } else {
        (k == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(n));
      }
    }
    if (in >= 0 && fds[2].revents != 0) {
      ssize_t n = write(in, input.data() + written, input.size() - written);
      if (n <= 0) {
        CloseIfOpen(in);
      } else {
        written += static_cast<std::size_t>(n);
        if (written == input.size()) CloseIfOpen(in);
      }
    }
  }
  CloseIfOpen(in);
}

}  // namespace

int ExitCodeOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kSignalExitBase + WTERMSIG(waitStatus);
}

ProgramRun RunProgram(std::string_view input, const std::string& directory) {
  int toChild[2], fromChild[2], errFromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0 ||
      pipe2(errFromChild, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    dup2(errFromChild[1], 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(kExecFailed);
    signal(SIGPIPE, SIG_DFL);
    execl(GAUSSJORDAN_BINARY, GAUSSJORDAN_BINARY, static_cast<char*>(nullptr));
    _exit(kExecFailed);
  }
  close(toChild[0]);
  close(fromChild[1]);
  close(errFromChild[1]);
  // A child that stops reading must not kill the test with SIGPIPE.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  sigaction(SIGPIPE, &ignore, &old);
  ProgramRun run;
  Exchange(toChild[1], fromChild[0], errFromChild[0], input, run);
  sigaction(SIGPIPE, &old, nullptr);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = ExitCodeOf(status);
  return run;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gj-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Give back write permission that a test took away, so that everything can be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MenuScreen(std::string_view fieldWidth, std::string_view decimals,
                       std::string_view fileName) {
  std::string s = "\x1b[H\x1b[2J";
  s += "GAUSS-JORDAN MATRIX ELIMINATION\r\n\r\n";
  s += "DATA INPUT:\r\n  <M>anual input\r\n  <C>heck/modify data\r\n";
  s += "  <R>ead from file\r\n  <W>rite to file\r\n\r\n";
  s += "COMPUTE:\r\n  <D>eterminant\r\n  <I>nverse\r\n  <S>olve matrix equation\r\n\r\n";
  s += "DISPLAY FORMAT\r\n";
  s += "  <F>ield width            [" + std::string(fieldWidth) + "]\r\n";
  s += "  <N>umber of decimals     [" + std::string(decimals) + "]\r\n\r\n";
  s += "GENERAL:\r\n";
  s += "  Fi<l>e name              [" + std::string(fileName) + "]\r\n";
  s += "  <E>xit\r\n\r\nOption : ";
  return s;
}

}  // namespace gj::test
