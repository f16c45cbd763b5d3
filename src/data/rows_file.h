#pragma once
// The rows form of a system: the augmented matrix [A | B] one row a line, as spreadsheets, array
// libraries and people write it.
//
// Each row holds A's N coefficients, then B's value. Lines end in LF, CR LF or CR; a leading UTF-8
// byte order mark is skipped, and so are empty lines, lines of blanks and lines whose first
// non-blank character is '#'. The numbers of a row are separated by blanks or tabs, or by one
// comma with or without blanks around it. The first row has N + 1 numbers, N from 2 to 20, and
// the input holds exactly N rows. Each number has the data file's syntax and gives the same Real6.

#include "data/system_read.h"
#include "text/text_stream.h"

namespace gj {

// Reads the N rows from the source, stopping at the first field, row or line that is refused, or
// where the data ends before the last row. A complete read holds the values as the data file's
// reader gives them: A row by row, then B.
SystemRead ReadRows(TextSource& source);

}  // namespace gj
