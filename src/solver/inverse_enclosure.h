#pragma once
// A proven enclosure of every entry of the inverse, from doubles: an approximate inverse Y of the
// integer matrix by an LU with partial pivoting, its residual R = I - Y A bounded with the error
// of every double operation, and, where the max row sum of R is below 1/2, the bound
// |R| / (1 - |R|) times the largest entry of its column on each entry of A^-1 - Y. An entry's
// fixed-notation digits are decided from these doubles where its interval lies inside one rounding
// interval; its exact rational ends are made only where they are asked for.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gj {

// Entry (i, j) of the inverse as written is A^-1(i, j) x 10^powers(j), and A^-1(i, j) lies within
// radius(j) of centre(i, j): every value below a double.
struct InverseBall {
  int order = 0;
  std::vector<double> centre;  // Y row by row
  std::vector<double> radius;  // by column
  std::vector<int> powers;     // by column
};

// integers: n rows of `columns` values, of which the first n of each row are the integer matrix
// A; rowPowers: row i of the matrix as written is row i of A over 10^rowPowers(i), so the
// inverse as written is (D^-1 A)^-1 = A^-1 D. None where the doubles cannot prove the enclosure
// (A singular or ill-conditioned in double, or a value beyond the double range).
std::optional<InverseBall> BallOfInverse(int n, int columns, std::span<const mpz_class> integers,
                                         std::span<const int> rowPowers);

// The exact ends of entry `at` (row by row) of the inverse as written: each a numerator over a
// power of two and of ten, not in lowest terms.
void EntryEnds(const InverseBall& ball, std::size_t at, mpq_class& lower, mpq_class& upper);

// Entry `at` of the inverse as written, times 10^decimals, rounded to an integer (a half away
// from zero), where the doubles decide it: the whole interval of the entry rounds to `scaled`, lies
// on one side of 0 and surely inside the Real6 range (neither beyond it nor below it).
struct ScaledEntry {
  std::uint64_t scaled = 0;
  bool negative = false;
};
std::optional<ScaledEntry> ScaledEntryInDoubles(const InverseBall& ball, std::size_t at,
                                                int decimals);

}  // namespace gj
