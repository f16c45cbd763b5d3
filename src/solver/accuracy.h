#pragma once
// How far a result of the elimination can be trusted: the residual of the answer, computed
// exactly from the Real6 values, and the condition of A from the inverse that the elimination
// left. All norms are max-row-sum norms.

#include "workspace/workspace_system.h"

namespace gj {

struct Accuracy {
  // max |B - A x| / (max |A| max |x| + max |B|), with every row's B - A x summed exactly: the
  // normwise backward error of the answer as it is held.
  double residual = 0;
  // |A| |X|, X the inverse in columns n+2..2n+1.
  double condition = 0;
  // The significant digits, 0 to kMostDigits, that the error bound condition x residual leaves.
  int digits = 0;
};

// The digits of a Real6 that the program shows at most (floating-point notation of width 17).
inline constexpr int kMostDigits = 11;

// `system` holds A and B (columns 1..n+1) as they were before the elimination; `reduced` the
// matrix after a successful one: x in column n+1, the inverse in columns n+2..2n+1.
Accuracy SolutionAccuracy(const AugmentedMatrix& system, const AugmentedMatrix& reduced, int n);
// The same for the inverse X as the answer of A X = I: its residual is max |I - A X| /
// (max |A| max |X| + 1).
Accuracy InverseAccuracy(const AugmentedMatrix& system, const AugmentedMatrix& reduced, int n);

}  // namespace gj
