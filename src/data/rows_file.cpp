#include "data/rows_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "bytes/control_bytes.h"
#include "numeric/decimal_token.h"
#include "numeric/token_read.h"

namespace gj {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kCommentMark = '#';
constexpr int kFieldSeparator = ',';
constexpr std::size_t kShortestRow = MinRows + 1;
constexpr std::size_t kLongestRow = MaxRows + 1;

constexpr bool IsBlank(int c) {
  return c == kSpace || c == kTab;
}

constexpr bool IsLineEnd(int c) {
  return c == kCarriageReturn || c == kLineFeed;
}

constexpr bool EndsField(int c) {
  return c == kEndOfData || c == kFieldSeparator || IsBlank(c) || IsLineEnd(c);
}

// EndsField for each character, looked up in the scan of a field.
constexpr std::array<bool, 256> kEndsField = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = EndsField(c);
  return table;
}();

// The fields of one row: the numbers and tokens of the first ones (as many as a row may hold).
struct Row {
  std::array<AcceptedNumber, kLongestRow> numbers{};
  std::array<Token, kLongestRow> tokens{};
  std::size_t count = 0;  // every field of the line
};

// A field's number: the whole field must be one, with a digit before its exponent. A field with
// none (".", "-.", ".E5") is how other programs write a missing value, which the data file's
// reader would take as 0.
NumberConversion Convert(const Token& token) {
  NumberConversion conversion = ConvertNumber(token.View());
  if (!conversion.Failed() && conversion.value.exact.digitCount == 0) {
    conversion.status = ConversionStatus::NotANumber;
  }
  return conversion;
}

class RowsReader {
 public:
  // Reads into `read`, which the caller returns as it is: the values are large to copy.
  RowsReader(TextSource& source, SystemRead& read) : source_(source), read_(read) {
    read_.rowsForm = true;
  }
  void Read();

 private:
  std::size_t Line() const { return source_.LineEnds() + 1; }
  void SkipBlanks() {
    while (IsBlank(source_.Peek())) source_.Advance();
  }
  void TakeLineEnd();
  void SkipLine();
  std::string_view SkipByteOrderMark();
  std::size_t CollectField(std::string_view start, Token& token);
  bool ReadFields(std::string_view start, Row& row);
  bool TakeRow(const Row& row, std::size_t line);
  bool Stop(ReadProblem problem, std::size_t line);
  void PutInDataFileOrder();

  TextSource& source_;
  SystemRead& read_;
  ReadValues rowValues_;  // the values row by row of [A | B], as the rows hold them
  std::size_t rows_ = 0;
};

// CR, LF and CR LF each end one line.
void RowsReader::TakeLineEnd() {
  const int c = source_.Peek();
  if (!IsLineEnd(c)) return;
  source_.Advance();
  if (c == kCarriageReturn && source_.Peek() == kLineFeed) source_.Advance();
  source_.CountLineEnd();
}

void RowsReader::SkipLine() {
  for (int c = source_.Peek(); c != kEndOfData && !IsLineEnd(c); c = source_.Peek()) {
    source_.Advance();
  }
  TakeLineEnd();
}

// Gives the bytes of a mark that broke off, which belong to the first field.
std::string_view RowsReader::SkipByteOrderMark() {
  std::size_t matched = 0;
  while (matched < kByteOrderMark.size() &&
         source_.Peek() == static_cast<unsigned char>(kByteOrderMark[matched])) {
    source_.Advance();
    ++matched;
  }
  return matched == kByteOrderMark.size() ? std::string_view{} : kByteOrderMark.substr(0, matched);
}

// `start`, then the characters up to the next blank, comma or line end; the token keeps the first
// kRealTokenLimit of them. Gives the field's whole length.
std::size_t RowsReader::CollectField(std::string_view start, Token& token) {
  std::size_t length = 0;
  for (const char c : start) {
    if (length < kRealTokenLimit) token.chars[length] = c;
    ++length;
  }
  // Whole runs of the buffered data; a field holds no line end, so its last character is all
  // that the CR LF pairing needs.
  for (std::string_view piece = source_.Buffered(); !piece.empty(); piece = source_.Buffered()) {
    std::size_t k = 0;
    while (k < piece.size() && !kEndsField[static_cast<unsigned char>(piece[k])]) ++k;
    const std::size_t kept = length < kRealTokenLimit ? std::min(k, kRealTokenLimit - length) : 0;
    std::memcpy(token.chars.data() + std::min(length, kRealTokenLimit), piece.data(), kept);
    length += k;
    source_.Consume(k);
    if (k != 0) source_.CountLineEnds(piece.substr(k - 1, 1));
    if (k < piece.size()) break;
  }
  token.length = std::min(length, kRealTokenLimit);
  return length;
}

// The fields of the line, each converted, up to and with its line end; false at the first field
// that is refused.
bool RowsReader::ReadFields(std::string_view start, Row& row) {
  const std::size_t line = Line();
  while (true) {
    Token token;
    const std::size_t length = CollectField(start, token);
    start = {};
    if (length > kRealTokenLimit) {
      read_.token = std::string(token.View());
      return Stop(ReadProblem::ValueTooLong, line);
    }
    const NumberConversion conversion = Convert(token);
    if (conversion.Failed()) {
      read_.token = std::string(token.View());
      read_.conversion = conversion.status;
      return Stop(ReadProblem::ValueRefused, line);
    }
    if (row.count < kLongestRow) {
      row.numbers[row.count] = conversion.value;
      row.tokens[row.count] = token;
    }
    ++row.count;
    SkipBlanks();
    const int next = source_.Peek();
    if (next == kEndOfData || IsLineEnd(next)) break;
    if (next == kFieldSeparator) {
      source_.Advance();
      SkipBlanks();
    }
  }
  TakeLineEnd();
  return true;
}

// The first row sets the order; every row must have its length.
bool RowsReader::TakeRow(const Row& row, std::size_t line) {
  if (!read_.orderAccepted) {
    if (row.count < kShortestRow || row.count > kLongestRow) {
      read_.rowNumbers = row.count;
      return Stop(ReadProblem::RowLength, line);
    }
    read_.order = static_cast<std::int16_t>(row.count - 1);
    read_.orderAccepted = true;
  } else if (row.count != static_cast<std::size_t>(read_.order) + 1) {
    read_.rowNumbers = row.count;
    return Stop(ReadProblem::RowLength, line);
  }
  for (std::size_t k = 0; k < row.count; ++k) rowValues_.Add(row.numbers[k], row.tokens[k].View());
  ++rows_;
  return true;
}

// A read that stopped keeps the values of its complete rows in their order.
bool RowsReader::Stop(ReadProblem problem, std::size_t line) {
  read_.values = rowValues_;
  read_.problem = problem;
  read_.line = line;
  return false;
}

// The values were read row by row of [A | B]; the data file's reader gives A, then B.
void RowsReader::PutInDataFileOrder() {
  const int n = read_.order;
  for (std::size_t k = 0; k < read_.ValuesExpected(); ++k) {
    const CellIndex cell = CellOfValue(n, k);
    const auto index = static_cast<std::size_t>((cell.row - 1) * (n + 1) + cell.column - 1);
    read_.values.Add({rowValues_.Value(index), rowValues_.Exact(index)}, rowValues_.Token(index));
  }
}

void RowsReader::Read() {
  std::string_view start = SkipByteOrderMark();
  while (true) {
    if (start.empty()) {
      SkipBlanks();
      const int c = source_.Peek();
      if (c == kEndOfData) break;
      if (IsLineEnd(c)) {
        TakeLineEnd();
        continue;
      }
      if (c == kCommentMark) {
        SkipLine();
        continue;
      }
    }
    const std::size_t line = Line();
    if (read_.orderAccepted && rows_ == static_cast<std::size_t>(read_.order)) {
      Stop(ReadProblem::TooManyRows, line);
      return;
    }
    Row row;
    if (!ReadFields(start, row) || !TakeRow(row, line)) return;
    start = {};
  }
  if (!read_.orderAccepted || rows_ < static_cast<std::size_t>(read_.order)) {
    Stop(ReadProblem::DataEnded, Line());
    return;
  }
  PutInDataFileOrder();
}

}  // namespace

SystemRead ReadRows(TextSource& source) {
  SystemRead read;
  RowsReader(source, read).Read();
  return read;
}

}  // namespace gj
