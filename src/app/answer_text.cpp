#include "app/answer_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "app/file_commands.h"
#include "display/matrix_table.h"
#include "numeric/real_text.h"

namespace gj {

void WriteDeterminantLine(TextTarget& target, Real6 determinant) {
  WriteFullPrecision(target, determinant);
  target.Write(kScriptLineEnd);
}

void WriteRows(TextTarget& target, const Workspace& workspace, ColumnRange columns, bool plain) {
  const AugmentedMatrix& matrix = workspace.AugmentedMatrix;
  for (int i = 1; i <= workspace.RowCount; ++i) {
    if (plain) {
      for (int c = columns.first; c <= columns.last; ++c) {
        if (c > columns.first) target.Write(" ");
        WriteFullPrecision(target, matrix(i, c));
      }
    } else {
      PrintTableRow(target, matrix, i, static_cast<std::int8_t>(columns.first),
                    static_cast<std::int8_t>(columns.last), workspace.FieldWidth,
                    workspace.Decimals);
    }
    target.Write(kScriptLineEnd);
  }
}

std::string FigureText(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1E", value);
  return text.data();
}

}  // namespace gj
