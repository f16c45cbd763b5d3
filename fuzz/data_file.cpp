// Any bytes as the data file that R reads. Nothing may crash; the reader's outcome is consistent
// (a refused file tells where it stopped, an accepted one holds every value with its token; the
// menu's R, which cuts a long token, reads alike where the commands do not refuse one), and
// when the file is accepted, W, R and W again give a second file byte-identical to the first.
#include "data/data_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "data/atomic_write.h"
#include "data/system_read.h"
#include "numeric/token_read.h"
#include "scratch.h"
#include "workspace/workspace.h"

namespace {

constexpr std::size_t kValueLineLength = 19;  // 17 characters and CR LF

using gj::fuzz::Check;

struct Scratch {
  gj::fuzz::ScratchDirectory directory;
  std::string file = directory.Path() + "/TMP.DAT";
};

// The size of a file of order n: the order's digits, CR LF, and n^2 + n value lines.
std::size_t FileSize(int n) {
  const std::size_t digits = n < 10 ? 1 : 2;
  return digits + 2 + kValueLineLength * static_cast<std::size_t>(n * n + n);
}

void CheckOutcome(const gj::SystemRead& read, std::size_t size) {
  Check(read.values.Count() <= (read.orderAccepted ? read.ValuesExpected() : 0));
  if (read.Complete()) {
    Check(read.orderAccepted && read.values.Count() == read.ValuesExpected());
    for (std::size_t k = 0; k < read.values.Count(); ++k) Check(!read.values.Token(k).empty());
    return;
  }
  // Where the reading stopped lies inside the file: no more lines than it has bytes, plus one.
  if (read.problem != gj::ReadProblem::OpenFailed) Check(read.line >= 1 && read.line <= size + 1);
  if (read.problem == gj::ReadProblem::DataEnded) Check(read.token.empty());
  if (read.problem == gj::ReadProblem::ValueRefused ||
      read.problem == gj::ReadProblem::OrderRefused) {
    Check(!read.token.empty() && read.conversion != gj::ConversionStatus::Ok);
  }
  if (read.problem == gj::ReadProblem::ValueTooLong) {
    Check(read.token.size() == gj::kRealTokenLimit);
  }
  if (read.problem == gj::ReadProblem::OrderTooLong) {
    Check(read.token.size() == gj::kIntegerTokenLimit);
  }
}

// The menu's R reads a token too long for the commands from its first characters; where the
// commands take the file, R takes it alike.
void CheckMenuReading(const gj::SystemRead& read, const gj::SystemRead& menu) {
  const bool tooLong = read.problem == gj::ReadProblem::ValueTooLong ||
                       read.problem == gj::ReadProblem::OrderTooLong;
  if (tooLong) return;
  Check(menu.problem == read.problem && menu.values.Count() == read.values.Count());
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    Check(menu.values.Value(k) == read.values.Value(k));
  }
}

// The system of an accepted file, written as W writes it.
std::string Written(const gj::SystemRead& read, const std::string& file) {
  gj::Workspace workspace;
  gj::InitWorkspace(workspace);
  gj::PutIntoSystem(read, workspace.RowCount, workspace.AugmentedMatrix);
  Check(gj::WriteFileSafely(file,
                            gj::DataFileText(workspace.RowCount, workspace.AugmentedMatrix)) == 0);
  return gj::fuzz::FileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  scratch.directory.Empty();
  gj::fuzz::PutFile(scratch.file, {reinterpret_cast<const char*>(data), size});

  const gj::SystemRead read = gj::ReadSystemFile(scratch.file);
  CheckOutcome(read, size);
  CheckMenuReading(read,
                   gj::ReadSystemFile(scratch.file, gj::SystemForm::DataFile, gj::LongTokens::Cut));
  if (!read.Complete()) return 0;
  Check(read.order >= gj::MinRows && read.order <= gj::MaxRows);

  const std::string first = Written(read, scratch.file);
  Check(first.size() == FileSize(read.order));
  const gj::SystemRead again = gj::ReadSystemFile(scratch.file);
  Check(again.Complete() && again.order == read.order);
  Check(Written(again, scratch.file) == first);
  return 0;
}
