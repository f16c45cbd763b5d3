#include "data/data_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/control_bytes.h"
#include "data/rows_file.h"
#include "numeric/decimal_token.h"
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

bool IsBlankOrTab(int c) {
  return c == kSpace || c == kTab;
}

// The end of a line for the reader: CR, LF, a character 26 or the end of the data.
bool EndsLine(int c) {
  return c == kEndOfData || c == kEndOfDataMark || c == kCarriageReturn || c == kLineFeed;
}

// Passes over the blanks and tabs after a number; true when more stands before the line end.
bool MoreAfterNumber(TextSource& source) {
  int c = source.Peek();
  while (IsBlankOrTab(c)) {
    source.Advance();
    c = source.Peek();
  }
  return !EndsLine(c);
}

// What the order's line holds: more than blanks and tabs after the order's token, a comma, and
// how many of its fields (split at blanks, tabs, other control characters and commas) are
// numbers.
struct OrderLine {
  bool more = false;
  bool comma = false;
  int numbers = 0;
};

// Reads the order's line from its token on, up to its line end, which stays unread; the first
// field begins with the token and takes the characters that go on from it.
OrderLine ScanOrderLine(TextSource& source, const Token& token) {
  OrderLine line;
  Token field = token;
  std::size_t length = token.length;
  const auto endField = [&] {
    field.length = length;
    if (length != 0 && length <= kRealTokenLimit && !ConvertNumber(field.View()).Failed()) {
      ++line.numbers;
    }
    length = 0;
  };
  line.comma = token.View().find(',') != std::string_view::npos;
  for (int c = source.Peek(); !EndsLine(c); c = source.Peek()) {
    source.Advance();
    if (!IsBlankOrTab(c)) line.more = true;
    if (c == ',') line.comma = true;
    if (c <= kSpace || c == ',') {
      endField();
    } else {
      if (length < kRealTokenLimit) field.chars[length] = static_cast<char>(c);
      ++length;
    }
  }
  endField();
  return line;
}

// The order's line: an integer token, of which the low 16 bits count, in 2..20.
bool ReadOrder(TextSource& source, SystemRead& read, LongTokens longTokens) {
  const ScannedToken<std::int32_t> scanned = ScanIntegerToken(source);
  if (scanned.Missing()) {
    StopAt(read, ReadProblem::DataEnded, scanned);
    return false;
  }
  const bool goesOn = TokenGoesOn(source, scanned.token, kIntegerTokenLimit);
  const OrderLine line = ScanOrderLine(source, scanned.token);
  read.orderLineHoldsRow = line.comma || line.numbers > 1;
  if (scanned.Refused()) {
    StopAt(read, ReadProblem::OrderRefused, scanned);
    return false;
  }
  if (goesOn && longTokens == LongTokens::Refuse) {
    StopAt(read, ReadProblem::OrderTooLong, scanned);
    return false;
  }
  read.order = static_cast<std::int16_t>(static_cast<std::uint16_t>(scanned.value));
  if (read.order < MinRows || read.order > MaxRows) {
    StopAt(read, ReadProblem::OrderOutOfRange, scanned);
    return false;
  }
  read.orderAccepted = true;
  if (line.more) read.textAfterNumberLine = scanned.line;
  SkipRestOfLine(source);
  return true;
}

// One value a line; a value missing because the data ended (the end of the file, or a character
// 26) makes the file incomplete.
bool ReadValue(TextSource& source, SystemRead& read, LongTokens longTokens) {
  const ScannedToken<AcceptedNumber> scanned = ScanNumberToken(source);
  if (scanned.Missing()) {
    StopAt(read, ReadProblem::DataEnded, scanned);
    return false;
  }
  if (longTokens == LongTokens::Refuse && TokenGoesOn(source, scanned.token, kRealTokenLimit)) {
    // Refused for its length, whatever its first characters would say.
    StopAt(read, ReadProblem::ValueTooLong, scanned);
    read.conversion = ConversionStatus::Ok;
    return false;
  }
  if (scanned.Refused()) {
    StopAt(read, ReadProblem::ValueRefused, scanned);
    return false;
  }
  read.values.Add(scanned.value, scanned.token.View());
  if (MoreAfterNumber(source) && read.textAfterNumberLine == 0) {
    read.textAfterNumberLine = scanned.line;
  }
  SkipRestOfLine(source);
  return true;
}

}  // namespace

SystemRead ReadSystem(TextSource& source, LongTokens longTokens) {
  SystemRead read;
  if (!ReadOrder(source, read, longTokens)) return read;
  const std::size_t expected = read.ValuesExpected();
  while (read.values.Count() < expected && ReadValue(source, read, longTokens)) {
  }
  return read;
}

SystemRead ReadSystem(FileSource& file, SystemForm form, LongTokens longTokens) {
  TextSource& source = file;
  SystemRead read = form == SystemForm::Rows ? ReadRows(source) : ReadSystem(source, longTokens);
  // A read of the file system that failed ended the data early, perhaps inside a number.
  if (file.ReadFailed()) {
    read.problem = ReadProblem::ReadFailed;
    read.error = file.ReadError();
  }
  return read;
}

SystemRead ReadSystemFile(const std::string& path, SystemForm form, LongTokens longTokens) {
  FileSource file;
  if (!file.Open(path)) {
    SystemRead read;
    read.problem = ReadProblem::OpenFailed;
    read.error = file.OpenError();
    return read;
  }
  return ReadSystem(file, form, longTokens);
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

std::size_t ValuesLosingDigits(const ReadValues& values) {
  std::size_t losing = 0;
  for (std::size_t k = 0; k < values.Count(); ++k) {
    StringTarget text;
    WriteFullPrecision(text, values.Value(k));
    // The form's sign place is a blank for a value that is not negative.
    std::string_view written = text.Text();
    if (written.front() == ' ') written.remove_prefix(1);
    if (!SameValue(ConvertNumber(written).value.exact, values.Exact(k))) ++losing;
  }
  return losing;
}

}  // namespace gj
