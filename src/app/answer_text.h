#pragma once
// How the commands for scripts write an answer: the rows of the answer's columns, the determinant's
// line, a figure of the check.

#include <string>

#include "numeric/real6.h"
#include "text/text_stream.h"
#include "workspace/workspace.h"

namespace gj {

// The determinant's line: its value in the data file's form.
void WriteDeterminantLine(TextTarget& target, Real6 determinant);
// Rows 1..n of the columns: the table's rows, or with plain the bare values separated by one
// blank, each row ending in LF.
void WriteRows(TextTarget& target, const Workspace& workspace, ColumnRange columns, bool plain);
// A figure with two significant digits: "1.2E-12".
std::string FigureText(double value);

}  // namespace gj
