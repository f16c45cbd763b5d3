#pragma once
// How far a result of the elimination can be trusted: the residual of the answer, computed
// exactly from the Real6 values, the condition of A from the inverse that the elimination left,
// and, where the tokens of the values are given, the same residual against the numbers as
// written with the gap between A as written and as held. All norms are max-row-sum norms.

#include <span>

#include "numeric/decimal_token.h"
#include "solver/answer_table.h"
#include "workspace/workspace_system.h"

namespace gj {

struct Accuracy {
  // max |B - A x| / (max |A| max |x| + max |B|), with every row's B - A x summed exactly: the
  // normwise backward error of the answer as it is held.
  double residual = 0;
  // |A| |X|, X the inverse in columns n+2..2n+1.
  double condition = 0;
  // The same backward error against A* and B*, the values as written: |B* - A* x| / (|A*| |x| +
  // |B*|). Each value's gap to its Real6 is found exactly and the rest is summed in double with
  // an allowance for its rounding. It is the residual where every value is held exactly or no
  // tokens were given.
  double writtenResidual = 0;
  // |A* - A| / |A|: how far the reading of the decimals moved A (0 where it is held exactly).
  double inputGap = 0;
  // The significant digits, 0 to kMostDigits, that the error bound leaves: with k the condition
  // and d = k x inputGap, (k + d) x writtenResidual / (1 - d) for the solution and (k + d) x
  // writtenResidual for the inverse; where every value is held exactly, condition x residual for
  // both. The solution trusts no digit where d reaches a quarter or where X is too far from A's
  // inverse to stand for it (|I - A X| a quarter or more).
  int digits = 0;
};

// The digits of a Real6 that the program shows at most (floating-point notation of width 17).
inline constexpr int kMostDigits = 11;

// `system` holds A and B (columns 1..n+1) as they were before the elimination; x and the inverse
// are the answers of a successful one. `written` is either empty (the answer is judged against
// the system as held) or the exact decimal of every value of `system` as its token says, A row by
// row and then B, n*n + n in all (as the exact solver takes them): the answer is judged against
// the system as written. Tokens of another count trust no digit.
Accuracy SolutionAccuracy(const AugmentedMatrix& system, int n, const RealTable& x,
                          const RealTable& inverse, std::span<const DecimalToken> written = {});
// The same for the inverse X as the answer of A X = I: its residual is max |I - A X| /
// (max |A| max |X| + 1), against the system as written max |I - A* X| / (|A*| |X| + 1). B's
// tokens are not used.
Accuracy InverseAccuracy(const AugmentedMatrix& system, int n, const RealTable& inverse,
                         std::span<const DecimalToken> written = {});

}  // namespace gj
