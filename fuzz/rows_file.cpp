// Any bytes as a rows file. Nothing may crash or hang; the outcome does not depend on how the data
// comes in pieces and is consistent (a refused file tells where and why it stopped), and an
// accepted one gives the system of its data-file form, the order and then each token on a line of
// its own (A row by row, then B), read by the data file's reader: the same order, values and
// tokens.
#include "data/rows_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "data/data_file.h"
#include "data/system_read.h"
#include "numeric/decimal_token.h"
#include "numeric/token_read.h"
#include "text/string_stream.h"
#include "workspace/workspace.h"

namespace {

// Small pieces split line ends, byte order marks and fields between refills.
constexpr std::size_t kSmallPiece = 3;

using gj::fuzz::Check;

void CheckSameOutcome(const gj::SystemRead& a, const gj::SystemRead& b) {
  Check(a.problem == b.problem && a.line == b.line && a.token == b.token &&
        a.conversion == b.conversion && a.rowNumbers == b.rowNumbers && a.order == b.order &&
        a.orderAccepted == b.orderAccepted && a.values.Count() == b.values.Count());
  for (std::size_t k = 0; k < a.values.Count(); ++k) {
    Check(a.values.Value(k) == b.values.Value(k) && a.values.Token(k) == b.values.Token(k));
  }
}

void CheckStop(const gj::SystemRead& read, std::size_t size) {
  using gj::ReadProblem;
  const auto columns = static_cast<std::size_t>(read.order) + 1;
  Check(read.line >= 1 && read.line <= size + 1);
  Check(read.token.size() <= gj::kRealTokenLimit);
  switch (read.problem) {
    case ReadProblem::ValueRefused:
      Check(read.conversion != gj::ConversionStatus::Ok);
      break;
    case ReadProblem::ValueTooLong:
      Check(read.token.size() == gj::kRealTokenLimit);
      break;
    case ReadProblem::RowLength:
      Check(read.orderAccepted
                ? read.rowNumbers != columns
                : read.rowNumbers < gj::MinRows + 1 || read.rowNumbers > gj::MaxRows + 1);
      break;
    case ReadProblem::TooManyRows:
      Check(read.orderAccepted && read.values.Count() == read.ValuesExpected());
      break;
    case ReadProblem::DataEnded:
      Check(!read.orderAccepted || read.values.Count() < read.ValuesExpected());
      break;
    default:
      Check(false);  // the other problems are the data file's or the file system's
  }
  // A read that stopped holds whole rows only.
  if (read.orderAccepted) Check(read.values.Count() % columns == 0);
}

// The order, then each value's token on a line of its own, in the order that the values hold.
std::string DataFileForm(const gj::SystemRead& read) {
  std::string text = std::to_string(read.order) + "\n";
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    text.append(read.values.Token(k)).append("\n");
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  gj::StringSource whole(bytes);
  gj::StringSource pieces(bytes, kSmallPiece);
  const gj::SystemRead read = gj::ReadRows(whole);
  CheckSameOutcome(read, gj::ReadRows(pieces));
  Check(read.rowsForm);
  if (read.orderAccepted) Check(read.values.Count() <= read.ValuesExpected());
  if (!read.Complete()) {
    CheckStop(read, size);
    return 0;
  }
  Check(read.order >= gj::MinRows && read.order <= gj::MaxRows);
  Check(read.values.Count() == read.ValuesExpected());

  gj::StringSource form(DataFileForm(read));
  const gj::SystemRead again = gj::ReadSystem(form);
  Check(again.Complete() && again.order == read.order);
  Check(again.values.Count() == read.values.Count());
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    Check(again.values.Value(k) == read.values.Value(k));
    Check(again.values.Token(k) == read.values.Token(k));
    // Every field accepted holds a digit, and its exact value is the one the data file gives it.
    Check(read.values.Exact(k).digitCount > 0);
    Check(gj::SameValue(again.values.Exact(k), read.values.Exact(k)));
  }
  return 0;
}
