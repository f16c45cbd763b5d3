// The data file's engines on a real 20x20 file in a temporary directory: the reader of R
// (ReadSystemFile, then the values put into the system) and the careful writer of W
// (WriteFileSafely, which writes a temporary copy, syncs it and renames it over the file).
#include <benchmark/benchmark.h>

#include "data/data_file.h"
#include "data/system_read.h"
#include "fixtures.h"

namespace gj::bench {
namespace {

void ReadDataFile(benchmark::State& state) {
  const ScratchDirectory directory;
  if (!directory.Ok()) return state.SkipWithError("no temporary directory");
  Workspace workspace = SystemWorkspace(directory.Path() + "/TMP.DAT");
  if (!WriteSystemFile(workspace)) return state.SkipWithError("the file was not written");
  bool complete = true;
  for (auto _ : state) {
    const SystemRead read = ReadSystemFile(workspace.FileName);
    PutIntoSystem(read, workspace.RowCount, workspace.AugmentedMatrix);
    complete = complete && read.Complete();
    benchmark::ClobberMemory();
  }
  if (!complete) state.SkipWithError("the file was not read");
}

void WriteDataFile(benchmark::State& state) {
  const ScratchDirectory directory;
  if (!directory.Ok()) return state.SkipWithError("no temporary directory");
  const Workspace workspace = SystemWorkspace(directory.Path() + "/TMP.DAT");
  bool written = true;
  for (auto _ : state) {
    written = WriteSystemFile(workspace) && written;
    benchmark::ClobberMemory();
  }
  if (!written || !ReadSystemFile(workspace.FileName).Complete()) {
    state.SkipWithError("the file written could not be read");
  }
}

BENCHMARK(ReadDataFile);
BENCHMARK(WriteDataFile);

}  // namespace
}  // namespace gj::bench
