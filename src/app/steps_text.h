#pragma once
// The text of the steps: the matrix as read, then for each row operation its line and the matrix
// after it, then the end lines. A matrix is one row a line, each column right-aligned as wide as
// its widest value, two blanks between columns and " | " before B (or the identity block), an
// empty line after it. Every line ends in LF, and the text is written as the steps are made.

#include <span>

#include "display/display_settings.h"
#include "numeric/decimal_token.h"
#include "solver/steps.h"
#include "text/text_stream.h"
#include "workspace/workspace_system.h"

namespace gj {

// The exact steps of the system whose values (A row by row, then B) are the tokens' decimals,
// each value a fraction in lowest terms; the end: x, the rank with the row that has no solution
// or with the general solution, or for the inverse the rank and "no inverse".
void WriteExactSteps(TextTarget& target, int n, std::span<const DecimalToken> values,
                     StepsSide side);

// The elimination's steps on the system in columns 1..n+1, each value in the display format of
// the table; the end: x, the zero pivot or the overflow with its pass.
void WriteEliminationSteps(TextTarget& target, int n, const AugmentedMatrix& system, StepsSide side,
                           DisplaySettings display);

}  // namespace gj
