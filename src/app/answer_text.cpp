#include "app/answer_text.h"

#include <array>
#include <cstdio>

#include "app/script_lines.h"
#include "display/matrix_table.h"
#include "numeric/real_text.h"
#include "solver/exact_rational.h"

namespace gj {

void WriteDeterminantLine(TextTarget& target, Real6 determinant) {
  WriteFullPrecision(target, determinant);
  target.Write(kScriptLineEnd);
}

void WriteRows(TextTarget& target, const RealTable& table, DisplaySettings display, bool plain) {
  for (int i = 1; i <= table.Rows(); ++i) {
    if (plain) {
      for (int c = 1; c <= table.Columns(); ++c) {
        if (c > 1) target.Write(" ");
        WriteFullPrecision(target, table(i, c));
      }
    } else {
      PrintTableRow(target, table, i, display);
    }
    target.Write(kScriptLineEnd);
  }
}

void WriteFractions(TextTarget& target, const RationalTable& table) {
  for (int i = 1; i <= table.Rows(); ++i) {
    for (int c = 1; c <= table.Columns(); ++c) {
      target.Write(FractionText(table(i, c)));
      target.Write(c == table.Columns() ? kScriptLineEnd : " ");
    }
  }
}

std::string FigureText(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1E", value);
  return text.data();
}

}  // namespace gj
