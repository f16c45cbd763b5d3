// A whole scripted session of the program beside starting a "hello" C++ program: each iteration
// starts the program with its keystrokes on a pipe and its screen on /dev/null, in a directory
// that holds a 20x20 data file, and waits for it. The time is the wall time from the start to the
// end of the child; the peak memory is measured apart, in a few more runs (bench/peak_memory).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures.h"

extern char** environ;

namespace gj::bench {
namespace {

// R reads TMP.DAT; S, I and D show their screens, each left with Enter; W writes; E ends.
constexpr std::string_view kSessionKeys = "RS\rI\rD\rWE";

constexpr std::size_t kErrorOutputRoom = 256;
constexpr int kDecimalBase = 10;

struct ChildRun {
  bool exitedWithZero = false;
  double seconds = 0;
  std::string errorOutput;  // what the child wrote on standard error
};

// Closes the descriptors of a pipe that are still open.
struct Pipe {
  std::array<int, 2> ends{-1, -1};
  bool Open() { return pipe(ends.data()) == 0; }
  void Close(int end) {
    if (ends[end] >= 0) close(ends[end]);
    ends[end] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

// Starts `arguments` (the program first) in the current directory with `keys` as its whole
// input, its output on /dev/null and its error output collected, and waits for it.
ChildRun RunChild(std::vector<const char*> arguments, std::string_view keys) {
  ChildRun run;
  Pipe input;
  Pipe errors;
  if (!input.Open() || !errors.Open()) return run;
  // The keys fit in the pipe's buffer, so they go in before the child starts.
  const bool written =
      write(input.ends[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  input.Close(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors.ends[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, input.ends[0]);
  posix_spawn_file_actions_addclose(&actions, errors.ends[0]);
  posix_spawn_file_actions_addclose(&actions, errors.ends[1]);
  arguments.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const bool spawned =
      written && posix_spawn(&child, arguments[0], &actions, nullptr,
                             const_cast<char* const*>(arguments.data()), environ) == 0;
  int status = 0;
  const bool waited = spawned && waitpid(child, &status, 0) == child;
  const auto end = std::chrono::steady_clock::now();

  posix_spawn_file_actions_destroy(&actions);
  errors.Close(1);
  std::array<char, kErrorOutputRoom> text{};
  ssize_t count = 0;
  while ((count = read(errors.ends[0], text.data(), text.size())) > 0) {
    run.errorOutput.append(text.data(), static_cast<std::size_t>(count));
  }
  run.exitedWithZero = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.seconds = std::chrono::duration<double>(end - start).count();
  return run;
}

// Runs the benchmark from inside a scratch directory, and goes back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) {
    std::array<char, 4096> here{};
    if (getcwd(here.data(), here.size()) != nullptr) previous_ = here.data();
    entered_ = !previous_.empty() && chdir(path.c_str()) == 0;
  }
  ~InDirectory() {
    if (entered_) (void)chdir(previous_.c_str());
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  bool Entered() const { return entered_; }

 private:
  std::string previous_;
  bool entered_ = false;
};

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void PutFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The largest of a few peaks, each taken through the peak-memory starter; 0 when that failed.
long PeakKilobytes(const char* program, std::string_view keys, const std::string& dataFile,
                   const std::string& dataBytes) {
  constexpr int kMemoryRuns = 5;
  long peak = 0;
  for (int k = 0; k < kMemoryRuns; ++k) {
    if (!dataFile.empty()) PutFileBytes(dataFile, dataBytes);
    const ChildRun run = RunChild({GJ_PEAK_MEMORY_PATH, program}, keys);
    if (!run.exitedWithZero) return 0;
    peak = std::max(peak, std::strtol(run.errorOutput.c_str(), nullptr, kDecimalBase));
  }
  return peak;
}

void Measure(benchmark::State& state, const char* program, std::string_view keys,
             const std::string& dataFile, const std::string& dataBytes) {
  for (auto _ : state) {
    // W replaced the file with the reduced system: every session starts from the same file.
    if (!dataFile.empty()) PutFileBytes(dataFile, dataBytes);
    const ChildRun run = RunChild({program}, keys);
    if (!run.exitedWithZero) return state.SkipWithError("the program did not end with 0");
    state.SetIterationTime(run.seconds);
  }
  const long peak = PeakKilobytes(program, keys, dataFile, dataBytes);
  if (peak == 0) return state.SkipWithError("no peak memory measured");
  state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

void RunSession(benchmark::State& state, const ScratchDirectory& directory) {
  const InDirectory inside(directory.Path());
  if (!directory.Ok() || !inside.Entered()) return state.SkipWithError("no temporary directory");
  const std::string dataFile = directory.Path() + "/TMP.DAT";
  if (!WriteSystemFile(SystemWorkspace(dataFile))) return state.SkipWithError("no data file");
  Measure(state, GJ_PROGRAM_PATH, kSessionKeys, dataFile, FileBytes(dataFile));
}

// In a directory under TMPDIR (or /tmp), on the disk on the machine of docs/performance.md, where
// W's syncs of the file and the directory weigh most.
void Session(benchmark::State& state) {
  RunSession(state, ScratchDirectory());
}

// The same in memory (tmpfs), where what is left is the program's own start and work.
constexpr const char* kMemoryDirectory = "/dev/shm";

void SessionInMemory(benchmark::State& state) {
  RunSession(state, ScratchDirectory(kMemoryDirectory));
}

void HelloProgram(benchmark::State& state) {
  const ScratchDirectory directory;
  const InDirectory inside(directory.Path());
  if (!directory.Ok() || !inside.Entered()) return state.SkipWithError("no temporary directory");
  Measure(state, GJ_HELLO_PATH, "", "", "");
}

BENCHMARK(Session)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SessionInMemory)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HelloProgram)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gj::bench
