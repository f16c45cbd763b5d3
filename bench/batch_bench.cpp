// The commands for scripts on many files in one process: `gaussjordan solve --elimination`
// started on 1000 data files of order 20 (its output on /dev/null), beside the in-process cost of
// what it must do for each file: open and read it with the commands' reader, eliminate, and write
// the table rows; and `gaussjordan solve`, which solves them exactly by default.
// The batch's time is reported per file, so that the two compare directly.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/output_buffer.h"
#include "data/data_file.h"
#include "data/system_read.h"
#include "display/matrix_table.h"
#include "fixtures.h"
#include "solver/gauss_jordan.h"
#include "text/string_stream.h"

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

// The menu's elimination, as the in-process row below does it.
void BatchSolve(benchmark::State& state) {
  RunBatch(state, {"--elimination"});
}

// The same files solved as the command solves them by default: exactly, as written.
void BatchSolveExact(benchmark::State& state) {
  RunBatch(state, {});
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

// 1000 systems of order 20 as NumPy's savetxt writes them (np.c_[A, b], "%.18e", one blank
// between values): 19 significant digits, magnitudes spread evenly in logarithm from 1E-2 to
// 1E+1, random signs, each file its own system. Beside them, the script that a user of NumPy would
// write for the same job, run by the system's Python 3 in one process.
constexpr std::uint64_t kRowsSeed = 20270101;
constexpr int kRowsOrder = 20;
constexpr const char* kPython = "/usr/bin/python3";

class RowsFiles {
 public:
  RowsFiles() {
    if (!directory_.Ok()) return;
    std::mt19937_64 random(kRowsSeed);
    std::uniform_real_distribution<double> exponent(-2.0, 1.0);
    for (int k = 0; k < kBatchFiles; ++k) {
      std::array<char, 16> name{};
      std::snprintf(name.data(), name.size(), "/r%04d.txt", k);
      paths_.push_back(directory_.Path() + name.data());
      std::ofstream file(paths_.back(), std::ios::binary | std::ios::trunc);
      for (int i = 0; i < kRowsOrder; ++i) {
        for (int j = 0; j <= kRowsOrder; ++j) {
          const double value = std::pow(10.0, exponent(random)) * ((random() & 1) != 0 ? -1 : 1);
          std::array<char, 40> text{};
          std::snprintf(text.data(), text.size(), "%.18e", value);
          file << text.data() << (j < kRowsOrder ? " " : "\n");
        }
      }
      if (!file) return;
    }
    script_ = directory_.Path() + "/numpy_script.py";
    std::ofstream(script_, std::ios::binary | std::ios::trunc)
        << "import sys\n"
           "import numpy\n"
           "for path in sys.argv[2:]:\n"
           "    m = numpy.loadtxt(path)\n"
           "    if sys.argv[1] == 'solve':\n"
           "        numpy.linalg.solve(m[:, :-1], m[:, -1])\n"
           "    else:\n"
           "        numpy.linalg.inv(m[:, :-1])\n";
    ok_ = true;
  }

  bool Ok() const { return ok_; }
  const std::vector<std::string>& Paths() const { return paths_; }
  const std::string& Script() const { return script_; }
  std::string Scratch(const char* name) const { return directory_.Path() + "/" + name; }

 private:
  ScratchDirectory directory_;
  std::vector<std::string> paths_;
  std::string script_;
  bool ok_ = false;
};

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The command with its options on all the rows files, the time per file; also its peak memory
// over the whole call, through the peak-memory starter.
void RunRows(benchmark::State& state, const std::vector<std::string>& command) {
  const RowsFiles files;
  if (!files.Ok()) return state.SkipWithError("the rows files could not be written");
  std::vector<std::string> arguments = {GJ_PROGRAM_PATH};
  arguments.insert(arguments.end(), command.begin(), command.end());
  arguments.insert(arguments.end(), files.Paths().begin(), files.Paths().end());
  for (auto _ : state) {
    const double seconds = RunProgram(arguments);
    if (seconds < 0) return state.SkipWithError("the program did not end with 0");
    state.SetIterationTime(seconds / kBatchFiles);
  }
  std::vector<std::string> measured = {GJ_PEAK_MEMORY_PATH};
  measured.insert(measured.end(), arguments.begin(), arguments.end());
  const std::string peakFile = files.Scratch("peak.txt");
  if (RunProgram(measured, peakFile) < 0) return state.SkipWithError("no peak memory measured");
  state.counters["peak_rss_kB"] = std::strtod(FileText(peakFile).c_str(), nullptr);
}

// The NumPy script on the same files: its start and `import numpy` inside the time, as a user's
// script pays them. Where NumPy is missing the row says so, and the comparison counts as missed.
void RunNumpy(benchmark::State& state, const char* job) {
  const RowsFiles files;
  if (!files.Ok()) return state.SkipWithError("the rows files could not be written");
  const std::string versionFile = files.Scratch("numpy_version.txt");
  const std::string probe = files.Scratch("probe.py");
  std::ofstream(probe) << "import sys, numpy\nsys.stderr.write(numpy.__version__)\n";
  if (RunProgram({kPython, probe}, versionFile) < 0) {
    return state.SkipWithError(
        "NumPy is missing (apt-get install python3-numpy for /usr/bin/python3)");
  }
  std::vector<std::string> arguments = {kPython, files.Script(), job};
  arguments.insert(arguments.end(), files.Paths().begin(), files.Paths().end());
  for (auto _ : state) {
    const double seconds = RunProgram(arguments);
    if (seconds < 0) return state.SkipWithError("the NumPy script did not end with 0");
    state.SetIterationTime(seconds / kBatchFiles);
  }
  state.SetLabel("NumPy " + FileText(versionFile));
}

void RowsSolveExact(benchmark::State& state) {
  RunRows(state, {"solve", "--rows", "--exact"});
}
void RowsSolve(benchmark::State& state) {
  RunRows(state, {"solve", "--rows"});
}
void RowsInverseExact(benchmark::State& state) {
  RunRows(state, {"inverse", "--rows", "--exact"});
}
void RowsCheck(benchmark::State& state) {
  RunRows(state, {"check", "--rows"});
}
void NumpySolve(benchmark::State& state) {
  RunNumpy(state, "solve");
}
void NumpyInverse(benchmark::State& state) {
  RunNumpy(state, "inv");
}

constexpr int kRowsRuns = 5;

BENCHMARK(BatchSolve)->UseManualTime()->Iterations(kBatchRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BatchSolveExact)->UseManualTime()->Iterations(kBatchRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolveInProcess)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowsSolve)->UseManualTime()->Iterations(kRowsRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowsSolveExact)->UseManualTime()->Iterations(kRowsRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowsInverseExact)->UseManualTime()->Iterations(kRowsRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowsCheck)->UseManualTime()->Iterations(kRowsRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(NumpySolve)->UseManualTime()->Iterations(kRowsRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(NumpyInverse)->UseManualTime()->Iterations(kRowsRuns)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gj::bench
