// The commands for scripts on many files in one process: `gaussjordan solve` started on 1000
// data files of order 20 (its output on /dev/null), beside the in-process cost of what it must
// do for each file: open and read it with the reader of R, eliminate, and write the table rows.
// The batch's time is reported per file, so that the two compare directly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/output_buffer.h"
#include "data/data_file.h"
#include "data/system_read.h"
#include "display/matrix_table.h"
#include "fixtures.h"
#include "solver/gauss_jordan.h"
#include "text/string_stream.h"

extern char** environ;

namespace gj::bench {
namespace {

constexpr int kBatchFiles = 1000;
// Each call of the program takes a fraction of a second; the reported time is per file, so the
// library's own choice of iterations (until the per-file times add up to its minimum time) would
// run it for minutes.
constexpr int kBatchRuns = 10;

// A scratch directory holding kBatchFiles copies of the pool's system of order 20, as W writes
// it.
class BatchFiles {
 public:
  BatchFiles() {
    if (!directory_.Ok()) return;
    const std::string first = directory_.Path() + "/written.dat";
    if (!WriteSystemFile(SystemWorkspace(first))) return;
    std::ifstream written(first, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(written),
                            std::istreambuf_iterator<char>()};
    for (int k = 0; k < kBatchFiles; ++k) {
      std::array<char, 16> name{};
      std::snprintf(name.data(), name.size(), "/f%04d.dat", k);
      paths_.push_back(directory_.Path() + name.data());
      std::ofstream(paths_.back(), std::ios::binary | std::ios::trunc) << bytes;
    }
    ok_ = !bytes.empty();
  }

  bool Ok() const { return ok_; }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  ScratchDirectory directory_;
  std::vector<std::string> paths_;
  bool ok_ = false;
};

// Starts the program with the arguments, standard input and output on /dev/null, and waits;
// the wall time in seconds, or a negative time when it did not end with status 0.
double RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = 0;
  const bool ran = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                   waitpid(child, &status, 0) == child;
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

// `gaussjordan solve` with the options given, on all the files in one call; the time per file.
void RunBatch(benchmark::State& state, const std::vector<std::string>& options) {
  const BatchFiles files;
  if (!files.Ok()) return state.SkipWithError("the data files could not be written");
  std::vector<std::string> arguments = {GJ_PROGRAM_PATH, "solve"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), files.Paths().begin(), files.Paths().end());
  for (auto _ : state) {
    const double seconds = RunProgram(arguments);
    if (seconds < 0) return state.SkipWithError("the program did not end with 0");
    state.SetIterationTime(seconds / kBatchFiles);
  }
}

void BatchSolve(benchmark::State& state) {
  RunBatch(state, {});
}

// The same files solved exactly, as written.
void BatchSolveExact(benchmark::State& state) {
  RunBatch(state, {"--exact"});
}

// What the command does for one file, in this process: the table goes to memory.
void SolveInProcess(benchmark::State& state) {
  const BatchFiles files;
  if (!files.Ok()) return state.SkipWithError("the data files could not be written");
  Workspace workspace;
  InitWorkspace(workspace);
  StringTarget table;
  std::size_t next = 0;
  for (auto _ : state) {
    const SystemRead read = ReadSystemFile(files.Paths()[next]);
    PutIntoSystem(read, workspace.RowCount, workspace.AugmentedMatrix);
    const EliminationAnswer answer = SolveSystem(workspace.RowCount, workspace.AugmentedMatrix);
    if (!read.Complete() || answer.elimination.result != EliminationResult::Solved) {
      return state.SkipWithError("the system was not read and solved");
    }
    for (int i = 1; i <= answer.solution.Rows(); ++i) {
      PrintTableRow(table, answer.solution, i, {workspace.FieldWidth, workspace.Decimals});
      table.Write("\n");
    }
    benchmark::DoNotOptimize(table.Text().data());
    // The command writes out what it has collected once its buffer is full.
    if (table.Text().size() > OutputBuffer::kCapacity) table = StringTarget();
    next = (next + 1) % files.Paths().size();
  }
}

BENCHMARK(BatchSolve)->UseManualTime()->Iterations(kBatchRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BatchSolveExact)->UseManualTime()->Iterations(kBatchRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolveInProcess)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gj::bench
