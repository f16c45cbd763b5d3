#pragma once
// What a reader of a system found: the order and the values read, each with the text of its
// token, and for input that is refused, where and why. The menu's R and the commands for scripts
// both act on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numeric/conversion.h"
#include "numeric/decimal_token.h"
#include "numeric/real6.h"
#include "workspace/workspace_system.h"

namespace gj {

// The values of a system of the largest order: A row by row, then B.
inline constexpr std::size_t kMaxSystemValues = MaxRows * MaxRows + MaxRows;

// The values in the order they were read: each one's Real6, its exact decimal and the text of its
// token.
class ReadValues {
 public:
  void Add(const AcceptedNumber& number, std::string_view token);
  std::size_t Count() const { return count_; }
  Real6 Value(std::size_t k) const { return values_[k]; }
  const DecimalToken& Exact(std::size_t k) const { return exacts_[k]; }
  // The exact decimals of every value read, in order.
  std::span<const DecimalToken> Exacts() const { return {exacts_.data(), count_}; }
  std::string_view Token(std::size_t k) const;

 private:
  std::array<Real6, kMaxSystemValues> values_{};
  std::array<DecimalToken, kMaxSystemValues> exacts_{};
  std::array<std::uint32_t, kMaxSystemValues> ends_{};  // where each token's text ends
  std::string text_;                                    // the tokens, one after another
  std::size_t count_ = 0;
};

enum class ReadProblem : std::uint8_t {
  None,          // the whole system was read
  OpenFailed,    // the file could not be opened for reading (`error`)
  ReadFailed,    // a read of the file system failed (`error`); the data ended there
  OrderRefused,  // the order's token is not a whole number (`conversion` says why)
  // The order's token goes on past an integer token's limit, and its first characters, which
  // the menu's R reads, are a whole number (`token` holds them).
  OrderTooLong,
  OrderOutOfRange,  // the order, as read, lies outside 2..20
  ValueRefused,     // a value's token is not a number (`conversion` says why)
  DataEnded,        // the data ended before the order, or before the last value
  FileChanged,      // read without its lock, the file changed during every read of it
  // A value's token, or a field of the rows form, longer than a number token may be; `token`
  // holds its first characters. The menu's R reads those instead (LongTokens::Cut).
  ValueTooLong,
  // Of the rows form (data/rows_file.h) only:
  RowLength,    // a row holds `rowNumbers` numbers: not order + 1, or on the first row not 3..21
  TooManyRows,  // a row after the order's N rows
};

// The matrix cell of the k-th value (from 0) of a system of order n: A(i, j) row by row, then
// B(i) in column n + 1.
struct CellIndex {
  int row = 0;
  int column = 0;
};
constexpr CellIndex CellOfValue(int n, std::size_t k) {
  const int index = static_cast<int>(k);
  if (index < n * n) return {index / n + 1, index % n + 1};
  return {index - n * n + 1, n + 1};
}
// The same for values that stand row by row of [A | B], as a rows file holds them.
constexpr CellIndex CellOfRowValue(int n, std::size_t k) {
  const int index = static_cast<int>(k);
  return {index / (n + 1) + 1, index % (n + 1) + 1};
}

struct SystemRead {
  ReadProblem problem = ReadProblem::None;
  // Once the order is read and lies in 2..20, the values count: `order` is that order.
  bool orderAccepted = false;
  std::int16_t order = 0;  // the order as read (its low 16 bits: 65538 is 2)
  // The values read, with their tokens: A row by row, then B. A read of the rows form that stopped
  // holds the values of its complete rows row by row of [A | B] instead (CellOf tells each cell).
  ReadValues values;
  bool rowsForm = false;  // read from the rows form
  // Where the reading stopped for a refused token, an order out of range, the end of the data or
  // a fault of the rows form: the line (from 1; CR, LF and CR LF each end one), the token's text
  // as read (empty where the data ended), and why a refused token was refused.
  std::size_t line = 0;
  std::string token;
  ConversionStatus conversion = ConversionStatus::Ok;
  std::size_t rowNumbers = 0;  // the numbers on the row of RowLength
  int error = 0;               // errno of OpenFailed and ReadFailed
  // Another process held the file's lock for the whole wait: the file was read without it.
  bool unlocked = false;
  // Of the data file's form: the first line read that holds more after its number than blanks
  // and tabs (0 for none), and whether the order's line holds a comma or more than one number.
  // Both say that the file may be written as rows.
  std::size_t textAfterNumberLine = 0;
  bool orderLineHoldsRow = false;

  bool Complete() const { return problem == ReadProblem::None; }
  // The number of values that the order asks for: N x N + N.
  std::size_t ValuesExpected() const {
    return static_cast<std::size_t>(order) * static_cast<std::size_t>(order) +
           static_cast<std::size_t>(order);
  }
  // The values stand row by row of [A | B]: a rows read that stopped.
  bool ByRows() const { return rowsForm && !Complete(); }
  // The matrix cell of the k-th value (from 0) as `values` holds them.
  CellIndex CellOf(std::size_t k) const {
    return ByRows() ? CellOfRowValue(order, k) : CellOfValue(order, k);
  }
};

// Puts what was read into the system as the menu's R does: nothing unless the order was
// accepted; then the order, every value read in its cell, and 0 in the cell of the value that
// was refused or missing. The other cells keep what they held.
void PutIntoSystem(const SystemRead& read, std::int8_t& rowCount, AugmentedMatrix& matrix);

}  // namespace gj
