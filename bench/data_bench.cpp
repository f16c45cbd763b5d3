// The data file commands on a real 20x20 file in a temporary directory: R (ReadFromFile) and W
// (WriteToFile, which writes a temporary copy, syncs it and renames it over the file).
#include <benchmark/benchmark.h>

#include "data/data_file.h"
#include "fixtures.h"

namespace gj::bench {
namespace {

void ReadDataFile(benchmark::State& state) {
  const ScratchDirectory directory;
  if (!directory.Ok()) return state.SkipWithError("no temporary directory");
  QuietConsole console;
  Workspace workspace = SystemWorkspace(directory.Path() + "/TMP.DAT");
  WriteToFile(console.Get(), workspace);
  for (auto _ : state) {
    ReadFromFile(console.Get(), workspace);
    benchmark::ClobberMemory();
  }
  if (!workspace.DataPresent) state.SkipWithError("the file was not read");
}

void WriteDataFile(benchmark::State& state) {
  const ScratchDirectory directory;
  if (!directory.Ok()) return state.SkipWithError("no temporary directory");
  QuietConsole console;
  Workspace workspace = SystemWorkspace(directory.Path() + "/TMP.DAT");
  for (auto _ : state) {
    WriteToFile(console.Get(), workspace);
    benchmark::ClobberMemory();
  }
  ReadFromFile(console.Get(), workspace);
  if (!workspace.DataPresent) state.SkipWithError("the file written could not be read");
}

BENCHMARK(ReadDataFile);
BENCHMARK(WriteDataFile);

}  // namespace
}  // namespace gj::bench
