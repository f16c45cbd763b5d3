#include "support/run_limited.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

#include "support/child_process.h"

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

}  // namespace

// Output and errors stay pipes: the size limit applies to regular files only.
ProgramRun RunProgramLimited(std::string_view input, const std::string& directory,
                             std::uint64_t fileSizeLimit) {
  ProgramStart start;
  start.directory = directory;
  start.standardInput = InputFile(input);
  start.beforeExec = [fileSizeLimit] {
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    signal(SIGXFSZ, SIG_DFL);
    return true;
  };
  const StartedProgram child = StartProgram(start);
  close(start.standardInput);
  return CollectRun(child, {});
}

}  // namespace gj::test
