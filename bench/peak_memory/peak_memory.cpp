// Runs a program and writes its peak resident memory in kB on standard error; its exit status is
// the program's. Standard input and output pass through.
//
//   bench_peak_memory PROGRAM [ARGUMENT...]
//
// The peak that the kernel reports for a child includes what the process held before its exec,
// which for a child of the benchmark is the benchmark's own memory. Started from this small
// program the floor is this program's memory instead, well below that of any C++ program.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kUsageError = 2;
constexpr int kStartFailed = 127;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_peak_memory PROGRAM [ARGUMENT...]\n", stderr);
    return kUsageError;
  }
  const pid_t child = fork();
  if (child < 0) return kStartFailed;
  if (child == 0) {
    execv(argv[1], argv + 1);
    _exit(kStartFailed);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return kStartFailed;
  std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kStartFailed;
}
