#pragma once
// A proven enclosure of every entry of the inverse, from doubles: an approximate inverse Y of the
// integer matrix by an LU with partial pivoting, its residual R = I - Y A bounded with the error
// of every double operation, and, where the max row sum of R is below 1/2, the bound
// |R| / (1 - |R|) times the largest entry of its column on each entry of A^-1 - Y. The endpoints
// are exact rationals, each a numerator over a power of two and of ten, not in lowest terms.

#include <gmpxx.h>

#include <optional>
#include <span>
#include <vector>

namespace gj {

struct InverseEnclosure {
  int order = 0;
  std::vector<mpq_class> lower;  // row by row: each entry of the inverse lies in [lower, upper]
  std::vector<mpq_class> upper;
};

// integers: n rows of `columns` values, of which the first n of each row are the integer matrix
// A; rowPowers: row i of the matrix as written is row i of A over 10^rowPowers(i), so the
// enclosure is of (D^-1 A)^-1 = A^-1 D. None where the doubles cannot prove it (A singular or
// ill-conditioned in double, or a value beyond the double range).
std::optional<InverseEnclosure> EncloseInverse(int n, int columns,
                                               std::span<const mpz_class> integers,
                                               std::span<const int> rowPowers);

}  // namespace gj
