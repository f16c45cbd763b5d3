#pragma once
// How the commands for scripts write an answer, given as a value with the display settings: the
// rows of a table, the plain form, the fractions, the determinant's line, a figure of the check.
// No writer sees the workspace.

#include <gmpxx.h>

#include <span>
#include <string>
#include <vector>

#include "app/script_lines.h"
#include "display/matrix_table.h"
#include "numeric/real6.h"
#include "solver/answer_table.h"
#include "text/text_stream.h"

namespace gj {

// The determinant's line: its value in the data file's form.
void WriteDeterminantLine(TextTarget& target, Real6 determinant);
// Each row of the table: its number and its values in the display format, or with plain the bare
// values in the data file's form separated by one blank; each row ending in LF.
void WriteRows(TextTarget& target, const RealTable& table, DisplaySettings display, bool plain);
// The same for exact values, each rounded once at its last shown digit (solver/exact_text.h).
// Every value must lie inside the Real6 range or below it (shown as 0).
void WriteRows(TextTarget& target, const RationalTable& table, DisplaySettings display, bool plain);
// The text that WriteRows gives one exact value in its row, inside the range or below it.
std::string ExactEntryText(const mpq_class& value, DisplaySettings display, bool plain);
// The layout of every table of rows: writeElement(i, c) for each value, separated by one blank
// (plain) or in the table's row, each row ending in LF. writeElement returns whether it wrote its
// value; after the first that did not, nothing more is written, and the result is false.
template <typename WriteElement>
bool WriteRowsOf(TextTarget& target, int rows, int columns, bool plain, WriteElement writeElement) {
  bool written = true;
  const auto element = [&](int i, int c) { written = written && writeElement(i, c); };
  for (int i = 1; i <= rows && written; ++i) {
    if (plain) {
      for (int c = 1; c <= columns; ++c) {
        if (c > 1) target.Write(" ");
        element(i, c);
      }
    } else {
      PrintTableRowOf(target, i, columns, [&](int c) { element(i, c); });
    }
    target.Write(kScriptLineEnd);
  }
  return written;
}
// The determinant's line of an exact determinant, inside the range.
void WriteDeterminantLine(TextTarget& target, const mpq_class& determinant);
// Each value as its fraction, a row a line, the values separated by one blank.
void WriteFractions(TextTarget& target, const RationalTable& table);
// A figure with two significant digits: "1.2E-12".
std::string FigureText(double value);

}  // namespace gj
