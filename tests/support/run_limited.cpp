#include "support/run_limited.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace gj::test {
namespace {

// The input as a file, so that the child can read it while the parent only drains the output.
int InputFile(std::string_view input) {
  const int fd = memfd_create("gj-input", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(fd, input.data() + written, input.size() - written);
    if (n <= 0) throw std::runtime_error("writing the input failed");
    written += static_cast<std::size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Output and errors are pipes: the size limit applies to regular files only.
void Drain(int out, int err, ProgramRun& run) {
  std::array<char, 65536> buffer{};
  std::array<pollfd, 2> fds = {pollfd{out, POLLIN, 0}, pollfd{err, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      const ssize_t n = read(fds[k].fd, buffer.data(), buffer.size());
      if (n <= 0) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open;
      } else {
        (k == 0 ? run.output : run.errors).append(buffer.data(), static_cast<std::size_t>(n));
      }
    }
  }
}

}  // namespace

ProgramRun RunProgramLimited(std::string_view input, const std::string& directory,
                             std::uint64_t fileSizeLimit) {
  const int in = InputFile(input);
  int fromChild[2], errFromChild[2];
  if (pipe2(fromChild, O_CLOEXEC) != 0 || pipe2(errFromChild, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(fromChild[1], 1);
    dup2(errFromChild[1], 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(kExecFailed);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kExecFailed);
    signal(SIGXFSZ, SIG_DFL);
    execl(GAUSSJORDAN_BINARY, GAUSSJORDAN_BINARY, static_cast<char*>(nullptr));
    _exit(kExecFailed);
  }
  close(in);
  close(fromChild[1]);
  close(errFromChild[1]);
  ProgramRun run;
  Drain(fromChild[0], errFromChild[0], run);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = ExitCodeOf(status);
  return run;
}

}  // namespace gj::test
