#include "data/data_file.h"

#include <cstdint>
#include <string>

#include "data/rows_file.h"
#include "numeric/integer_text.h"
#include "numeric/real_text.h"
#include "numeric/token_read.h"
#include "text/string_stream.h"
#include "text/text_lines.h"

namespace gj {
namespace {

constexpr std::int16_t kNoFieldWidth = 0;

// Where the reading stopped: the token's line and text.
template <typename Value>
void StopAt(SystemRead& read, ReadProblem problem, const ScannedToken<Value>& scanned) {
  read.problem = problem;
  read.line = scanned.line;
  read.token = std::string(scanned.token.View());
  read.conversion = scanned.status;
}

// The order's line: an integer token, of which the low 16 bits count, in 2..20.
bool ReadOrder(TextSource& source, SystemRead& read) {
  const ScannedToken<std::int32_t> scanned = ScanIntegerToken(source);
  if (scanned.Missing()) {
    StopAt(read, ReadProblem::DataEnded, scanned);
    return false;
  }
  if (scanned.Refused()) {
    StopAt(read, ReadProblem::OrderRefused, scanned);
    return false;
  }
  read.order = static_cast<std::int16_t>(static_cast<std::uint16_t>(scanned.value));
  if (read.order < MinRows || read.order > MaxRows) {
    StopAt(read, ReadProblem::OrderOutOfRange, scanned);
    return false;
  }
  read.orderAccepted = true;
  SkipRestOfLine(source);
  return true;
}

// One value a line; a value missing because the data ended (the end of the file, or a character
// 26) makes the file incomplete.
bool ReadValue(TextSource& source, SystemRead& read) {
  const ScannedToken<Real6> scanned = ScanRealToken(source);
  if (scanned.Missing() || scanned.Refused()) {
    StopAt(read, scanned.Missing() ? ReadProblem::DataEnded : ReadProblem::ValueRefused, scanned);
    return false;
  }
  read.values.Add(scanned.value, scanned.token.View());
  SkipRestOfLine(source);
  return true;
}

}  // namespace

SystemRead ReadSystem(TextSource& source) {
  SystemRead read;
  if (!ReadOrder(source, read)) return read;
  const std::size_t expected = read.ValuesExpected();
  while (read.values.Count() < expected && ReadValue(source, read)) {
  }
  return read;
}

SystemRead ReadSystem(FileSource& file, SystemForm form) {
  TextSource& source = file;
  SystemRead read = form == SystemForm::Rows ? ReadRows(source) : ReadSystem(source);
  // A read of the file system that failed ended the data early, perhaps inside a number.
  if (file.ReadFailed()) {
    read.problem = ReadProblem::ReadFailed;
    read.error = file.ReadError();
  }
  return read;
}

SystemRead ReadSystemFile(const std::string& path, SystemForm form) {
  FileSource file;
  if (!file.Open(path)) {
    SystemRead read;
    read.problem = ReadProblem::OpenFailed;
    read.error = file.OpenError();
    return read;
  }
  return ReadSystem(file, form);
}

std::string DataFileText(int n, const AugmentedMatrix& matrix) {
  StringTarget text;
  WriteIntegerField(text, n, kNoFieldWidth);
  text.WriteLineEnd();
  auto writeValue = [&](int i, int j) {
    WriteFullPrecision(text, matrix(i, j));
    text.WriteLineEnd();
  };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) writeValue(i, j);
  }
  for (int i = 1; i <= n; ++i) writeValue(i, n + 1);
  return text.Text();
}

}  // namespace gj
