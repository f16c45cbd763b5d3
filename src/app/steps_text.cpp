#include "app/steps_text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "display/matrix_table.h"
#include "numeric/real_text.h"
#include "solver/exact_rational.h"
#include "text/string_stream.h"

namespace gj {
namespace {

constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kColumnGap = "  ";
constexpr std::string_view kBar = " | ";

// The parts one after another. Appends, not +: GCC 12 warns falsely (-Wrestrict) on a literal
// added to a string in an optimised build.
template <typename... Parts>
std::string Joined(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

std::string RowName(int row) {
  return Joined("R", std::to_string(row));
}

// How the exact steps write a number: a fraction in lowest terms.
struct FractionFormat {
  std::string Cell(const mpq_class& q) const { return FractionText(q); }
  std::string Value(const mpq_class& q) const { return FractionText(q); }
  bool Negative(const mpq_class& q) const { return sgn(q) < 0; }
  // The magnitude before the pivot row's name, with its blank; none for a magnitude of 1.
  std::string Multiple(const mpq_class& q) const {
    const mpq_class magnitude = abs(q);
    return magnitude == 1 ? std::string() : Joined(FractionText(magnitude), " ");
  }
};

// How the elimination's steps write a number: in the table's display format. Outside the table
// a value is its sign and its magnitude's text with the leading blanks dropped.
struct DisplayFormat {
  DisplaySettings display;

  std::string Cell(Real6 x) const {
    StringTarget text;
    WriteTableElement(text, Negative(x), display,
                      [&](bool magnitude, std::int16_t width, std::int16_t decimals) {
                        WriteRealField(text, magnitude ? Real6Abs(x) : x, width, decimals);
                      });
    return text.Text();
  }
  std::string Value(Real6 x) const { return Joined(Negative(x) ? "-" : "", Magnitude(x)); }
  bool Negative(Real6 x) const { return Real6Compare(x, Real6{}) == Real6Order::Less; }
  std::string Multiple(Real6 x) const { return Joined(Magnitude(x), " "); }

 private:
  std::string Magnitude(Real6 x) const {
    std::string text = Cell(Real6Abs(x));
    text.erase(0, text.find_first_not_of(' '));
    return text;
  }
};

// The texts of a matrix's cells, kept from one step to the next: a step changes one or two rows,
// and only theirs are made again.
class MatrixText {
 public:
  MatrixText(int n, int columns)
      : n_(n), columns_(columns), texts_(static_cast<std::size_t>(n * columns)) {}

  template <typename Number, typename Format>
  void SetRow(const StepMatrix<Number>& matrix, int i, const Format& format) {
    for (int c = 1; c <= columns_; ++c) Text(i, c) = format.Cell(matrix(i, c));
  }

  void Exchange(int a, int b) {
    for (int c = 1; c <= columns_; ++c) std::swap(Text(a, c), Text(b, c));
  }

  // One row a line, then an empty line.
  void WriteTo(TextTarget& target) {
    std::vector<std::size_t> widths(static_cast<std::size_t>(columns_), 0);
    for (int i = 1; i <= n_; ++i) {
      for (int c = 1; c <= columns_; ++c) {
        std::size_t& width = widths[static_cast<std::size_t>(c - 1)];
        width = std::max(width, Text(i, c).size());
      }
    }
    for (int i = 1; i <= n_; ++i) {
      line_.clear();
      for (int c = 1; c <= columns_; ++c) {
        if (c > 1) line_ += c == n_ + 1 ? kBar : kColumnGap;
        const std::string& text = Text(i, c);
        line_.append(widths[static_cast<std::size_t>(c - 1)] - text.size(), ' ').append(text);
      }
      line_ += kLineEnd;
      target.Write(line_);
    }
    target.Write(kLineEnd);
  }

 private:
  std::string& Text(int i, int c) {
    return texts_[static_cast<std::size_t>((i - 1) * columns_ + c - 1)];
  }

  int n_;
  int columns_;
  std::vector<std::string> texts_;
  std::string line_;
};

// The sink that writes each step as it comes: the operation's line, then the matrix.
template <typename Number, typename Format>
class StepsWriter final : public StepSink<Number> {
 public:
  StepsWriter(TextTarget& target, int n, StepsSide side, Format format)
      : target_(target),
        format_(format),
        text_(n, side == StepsSide::Solution ? n + 1 : 2 * n),
        lastColumn_(static_cast<std::size_t>(n)) {}

  void Start(const StepMatrix<Number>& matrix) override {
    for (int i = 1; i <= matrix.Order(); ++i) Keep(matrix, i);
    text_.WriteTo(target_);
  }

  void Step(const RowOperation<Number>& operation, const StepMatrix<Number>& matrix) override {
    target_.Write(OperationLine(operation));
    if (operation.kind == RowOperationKind::Exchange) {
      text_.Exchange(operation.row, operation.other);
      std::swap(LastCell(operation.row), LastCell(operation.other));
    } else {
      Keep(matrix, operation.row);
    }
    text_.WriteTo(target_);
  }

  // Column n + 1 of the last matrix: B, x once the steps are done.
  const std::vector<Number>& LastColumn() const { return lastColumn_; }

 private:
  Number& LastCell(int i) { return lastColumn_[static_cast<std::size_t>(i - 1)]; }

  void Keep(const StepMatrix<Number>& matrix, int i) {
    text_.SetRow(matrix, i, format_);
    LastCell(i) = matrix(i, matrix.Order() + 1);
  }

  std::string OperationLine(const RowOperation<Number>& operation) const {
    const std::string row = RowName(operation.row);
    std::string line;
    switch (operation.kind) {
      case RowOperationKind::Exchange:
        line = Joined(row, " <-> ", RowName(operation.other));
        break;
      case RowOperationKind::Divide:
        line = Joined(row, " <- ", row, " / ", format_.Value(operation.number));
        break;
      case RowOperationKind::Subtract:
        line = Joined(row, " <- ", row, format_.Negative(operation.number) ? " + " : " - ",
                      format_.Multiple(operation.number), RowName(operation.other));
        break;
    }
    return line.append(kLineEnd);
  }

  TextTarget& target_;
  Format format_;
  MatrixText text_;
  std::vector<Number> lastColumn_;
};

void WriteLine(TextTarget& target, const std::string& text) {
  target.Write(text);
  target.Write(kLineEnd);
}

void WriteValues(TextTarget& target, std::span<const std::string> values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    WriteLine(target, Joined("x", std::to_string(k + 1), " = ", values[k]));
  }
}

// The constant, then each parameter's term with its sign; a coefficient of 1 is the parameter
// alone, a zero term is left out, and so is a zero constant unless nothing else remains.
std::string UnknownText(const UnknownValue& unknown) {
  std::string text = unknown.constant == 0 ? std::string() : FractionText(unknown.constant);
  for (std::size_t p = 0; p < unknown.coefficients.size(); ++p) {
    const mpq_class& coefficient = unknown.coefficients[p];
    if (coefficient == 0) continue;
    const bool negative = sgn(coefficient) < 0;
    if (!text.empty()) {
      text.append(negative ? " - " : " + ");
    } else if (negative) {
      text.append("-");
    }
    text += Joined(FractionFormat().Multiple(coefficient), "t", std::to_string(p + 1));
  }
  return text.empty() ? "0" : text;
}

// lastColumn: column n + 1 of the last matrix.
void WriteExactEnd(TextTarget& target, int n, StepsSide side, const ExactStepsEnd& end,
                   std::span<const mpq_class> lastColumn) {
  const bool regular = end.rank == n;
  if (!regular) {
    WriteLine(target, Joined("rank ", std::to_string(end.rank), " of ", std::to_string(n)));
  }
  if (side == StepsSide::Inverse) {
    if (!regular) WriteLine(target, "no inverse");
    return;
  }
  if (end.inconsistentRow != 0) {
    const mpq_class& constant = lastColumn[static_cast<std::size_t>(end.inconsistentRow - 1)];
    return WriteLine(target, Joined("no solution: row ", std::to_string(end.inconsistentRow),
                                    " reads 0 = ", FractionText(constant)));
  }
  std::vector<std::string> values;
  for (const UnknownValue& unknown : end.solution) values.push_back(UnknownText(unknown));
  WriteValues(target, values);
}

}  // namespace

void WriteExactSteps(TextTarget& target, int n, std::span<const DecimalToken> values,
                     StepsSide side) {
  StepsWriter<mpq_class, FractionFormat> writer(target, n, side, FractionFormat{});
  const ExactStepsEnd end = ExactSteps(n, values, side, writer);
  WriteExactEnd(target, n, side, end, writer.LastColumn());
}

void WriteEliminationSteps(TextTarget& target, int n, const AugmentedMatrix& system, StepsSide side,
                           DisplaySettings display) {
  const DisplayFormat format{display};
  StepsWriter<Real6, DisplayFormat> writer(target, n, side, format);
  const EliminationStepsEnd end = EliminationSteps(n, system, side, writer);
  switch (end.result) {
    case EliminationStepsResult::Solved:
      break;
    case EliminationStepsResult::ZeroPivot:
      return WriteLine(target, Joined("no solution: zero pivot at step ", std::to_string(end.pass),
                                      " (the elimination makes no row exchanges)"));
    case EliminationStepsResult::Overflow:
      return WriteLine(target, Joined("number out of range at step ", std::to_string(end.pass)));
  }
  if (side == StepsSide::Inverse) return;
  std::vector<std::string> values;
  for (Real6 x : writer.LastColumn()) values.push_back(format.Value(x));
  WriteValues(target, values);
}

}  // namespace gj
