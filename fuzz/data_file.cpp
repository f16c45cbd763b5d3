// Any bytes as the data file that R reads. Nothing may crash; when the file is accepted, W, R and
// W again give a second file byte-identical to the first.
#include "data/data_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/descriptor_console.h"
#include "scratch.h"
#include "workspace/workspace.h"

namespace {

constexpr int kMinimumOrder = 2;
constexpr std::size_t kValueLineLength = 19;  // 17 characters and CR LF

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Scratch {
  gj::fuzz::ScratchDirectory directory;
  gj::fuzz::NullDevice null;
  std::string file = directory.Path() + "/TMP.DAT";
};

// Reads the file into a fresh workspace with a fresh console (a notice's pause meets the end of
// the console's input); true when it was accepted.
bool Read(const Scratch& scratch, gj::Workspace& workspace) {
  gj::DescriptorConsole console(scratch.null.Input(), scratch.null.Output());
  gj::ReadFromFile(console, workspace);
  return workspace.DataPresent;
}

void Write(const Scratch& scratch, gj::Workspace& workspace) {
  gj::DescriptorConsole console(scratch.null.Input(), scratch.null.Output());
  gj::WriteToFile(console, workspace);
}

// The size of a file of order n: the order's digits, CR LF, and n^2 + n value lines.
std::size_t FileSize(int n) {
  const std::size_t digits = n < 10 ? 1 : 2;
  return digits + 2 + kValueLineLength * static_cast<std::size_t>(n * n + n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  scratch.directory.Empty();
  gj::fuzz::PutFile(scratch.file, {reinterpret_cast<const char*>(data), size});

  gj::Workspace workspace;
  gj::InitWorkspace(workspace);
  workspace.FileName = scratch.file;
  if (!Read(scratch, workspace)) return 0;
  Check(workspace.RowCount >= kMinimumOrder && workspace.RowCount <= gj::MaxRows);

  Write(scratch, workspace);
  const std::string first = gj::fuzz::FileBytes(scratch.file);
  Check(first.size() == FileSize(workspace.RowCount));

  gj::Workspace again;
  gj::InitWorkspace(again);
  again.FileName = scratch.file;
  Check(Read(scratch, again));
  Check(again.RowCount == workspace.RowCount);
  Write(scratch, again);
  Check(gj::fuzz::FileBytes(scratch.file) == first);
  return 0;
}
