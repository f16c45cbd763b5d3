#pragma once
// How the commands for scripts write an answer, given as a value with the display settings: the
// rows of a table, the plain form, the fractions, the determinant's line, a figure of the check.
// No writer sees the workspace.

#include <string>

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
// Each value as its fraction, a row a line, the values separated by one blank.
void WriteFractions(TextTarget& target, const RationalTable& table);
// A figure with two significant digits: "1.2E-12".
std::string FigureText(double value);

}  // namespace gj
