#include "solver/inverse_enclosure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace gj {
namespace {

// Each bound below is computed rounding to nearest over a few dozen nonnegative terms, whose
// relative error stays under 1e-14 for every order; the bounds are widened by far more than that,
// and by an absolute margin that covers any underflow of the products.
constexpr double kWiden = 1.0 + 1e-12;
constexpr double kTiny = 1e-290;

std::size_t At(int n, int i, int j) {
  return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
}

// Y = A^-1 approximately (row by row), by an LU with partial pivoting; false on a zero pivot.
bool ApproximateInverse(int n, std::vector<double> lu, std::vector<double>& y) {
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    for (int i = k + 1; i < n; ++i) {
      if (std::fabs(lu[At(n, i, k)]) > std::fabs(lu[At(n, pivot, k)])) pivot = i;
    }
    if (lu[At(n, pivot, k)] == 0.0) return false;
    if (pivot != k) {
      for (int j = 0; j < n; ++j) std::swap(lu[At(n, k, j)], lu[At(n, pivot, j)]);
      std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(pivot)]);
    }
    for (int i = k + 1; i < n; ++i) {
      const double factor = lu[At(n, i, k)] / lu[At(n, k, k)];
      lu[At(n, i, k)] = factor;
      for (int j = k + 1; j < n; ++j) lu[At(n, i, j)] -= factor * lu[At(n, k, j)];
    }
  }
  // The two triangular solves for all columns at once, a row of Y at a time: each entry takes the
  // same operations in the same order as a column's solve would, along rows that vectorise.
  const auto size = static_cast<std::size_t>(n);
  y.assign(size * size, 0.0);
  for (int i = 0; i < n; ++i) {
    double* row = &y[At(n, i, 0)];
    row[order[static_cast<std::size_t>(i)]] = 1.0;
    for (int j = 0; j < i; ++j) {
      const double factor = lu[At(n, i, j)];
      const double* above = &y[At(n, j, 0)];
      for (std::size_t c = 0; c < size; ++c) row[c] -= factor * above[c];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    double* row = &y[At(n, i, 0)];
    for (int j = i + 1; j < n; ++j) {
      const double factor = lu[At(n, i, j)];
      const double* below = &y[At(n, j, 0)];
      for (std::size_t c = 0; c < size; ++c) row[c] -= factor * below[c];
    }
    const double pivot = lu[At(n, i, i)];
    for (std::size_t c = 0; c < size; ++c) row[c] /= pivot;
  }
  return std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

// An upper bound of the max row sum of |I - Y A|, A the integers and a their doubles (each
// within a relative 2^-52, as the conversion truncates): the computed residual plus
// (2^-52 + gamma(n + 1)) times |Y| |a| + 1 for the conversion and the rounding of the sums. The
// row sum of |Y| |a| is the sum over k of |Y(i, k)| times row k's sum of |a|, summed in another
// order, which the widening covers as well. Each row of the residual goes along the rows of a.
double ResidualNorm(int n, const std::vector<double>& a, const std::vector<double>& y,
                    std::vector<double>& scratch) {
  const double error = static_cast<double>(n + 3) * std::ldexp(1.0, -52);
  const auto size = static_cast<std::size_t>(n);
  scratch.assign(2 * size, 0.0);
  const std::span<double> rowSums(scratch.data(), size);
  const std::span<double> residual(scratch.data() + size, size);
  for (int k = 0; k < n; ++k) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += std::fabs(a[At(n, k, j)]);
    rowSums[static_cast<std::size_t>(k)] = sum;
  }
  double norm = 0.0;
  for (int i = 0; i < n; ++i) {
    std::fill(residual.begin(), residual.end(), 0.0);
    residual[static_cast<std::size_t>(i)] = 1.0;
    double magnitude = 1.0;
    for (int k = 0; k < n; ++k) {
      const double factor = y[At(n, i, k)];
      const double* row = &a[At(n, k, 0)];
      for (std::size_t j = 0; j < size; ++j) residual[j] -= factor * row[j];
      magnitude += std::fabs(factor) * rowSums[static_cast<std::size_t>(k)];
    }
    double row = 0.0;
    for (const double r : residual) row += std::fabs(r);
    row += error * magnitude + static_cast<double>(n) * kTiny;
    norm = std::max(norm, row * kWiden);
  }
  return norm;
}

// The largest magnitude of column j of Y.
double ColumnMaximum(int n, const std::vector<double>& y, int j) {
  double largest = 0.0;
  for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(y[At(n, i, j)]));
  return largest;
}

// value x 2^-53 as an integer and its power of two: value = integer x 2^power.
struct Dyadic {
  std::int64_t integer = 0;
  int power = 0;
};

Dyadic DyadicOf(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  return {static_cast<std::int64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

// (centre + sign x margin) x 10^power as a numerator over a power of two (times 10^-power), not
// (centre + sign x margin) x 10^power as a numerator over a power of two (times 10^-power), not
// in lowest terms, which the display's rounding does not need.
void SetEnd(mpq_class& end, Dyadic centre, Dyadic margin, int sign, int power) {
  const int low = std::min(centre.power, margin.power);
  mpz_class& numerator = end.get_num();
  mpz_class& denominator = end.get_den();
  mpz_class scaled;
  mpz_set_si(numerator.get_mpz_t(), static_cast<long>(centre.integer));
  mpz_mul_2exp(numerator.get_mpz_t(), numerator.get_mpz_t(),
               static_cast<mp_bitcnt_t>(centre.power - low));
  mpz_set_si(scaled.get_mpz_t(), static_cast<long>(margin.integer));
  mpz_mul_2exp(scaled.get_mpz_t(), scaled.get_mpz_t(),
               static_cast<mp_bitcnt_t>(margin.power - low));
  if (sign > 0) {
    numerator += scaled;
  } else {
    numerator -= scaled;
  }
  mpz_set_ui(denominator.get_mpz_t(), 1);
  if (low >= 0) {
    mpz_mul_2exp(numerator.get_mpz_t(), numerator.get_mpz_t(), static_cast<mp_bitcnt_t>(low));
  } else {
    mpz_mul_2exp(denominator.get_mpz_t(), denominator.get_mpz_t(), static_cast<mp_bitcnt_t>(-low));
  }
  mpz_ui_pow_ui(scaled.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(power)));
  if (power >= 0) {
    numerator *= scaled;
  } else {
    denominator *= scaled;
  }
}

// The powers of ten that are doubles exactly.
constexpr std::array<double, 23> kExactTens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactTen = 22;

// value x 10^power for |power| up to twice kLargestExactTen, by two products or quotients with
// exact powers, each rounded once: within a relative 2^-52 (and, near the bottom of the double
// range, an absolute 2^-1073).
double TimesPowerOfTen(double value, int power) {
  const int first = std::min(std::abs(power), kLargestExactTen);
  const int second = std::abs(power) - first;
  if (power >= 0) {
    return value * kExactTens[static_cast<std::size_t>(first)] *
           kExactTens[static_cast<std::size_t>(second)];
  }
  return value / kExactTens[static_cast<std::size_t>(first)] /
         kExactTens[static_cast<std::size_t>(second)];
}

// The digits decided from doubles need the scaled ends below this, where doubles hold every
// integer and half; and every value shown surely inside the Real6 range, from above 10^-37
// (2^-128 is about 2.9 x 10^-39) to below 2^50.
constexpr double kLargestScaled = 0x1p50;
constexpr double kSmallestShown = 1e-37;
// Each end's error (below): 2^-49 of the centre's and the radius' magnitudes, four times the
// error of their two scalings and the sum.
constexpr double kScaledError = 0x1p-49;

}  // namespace

std::optional<InverseBall> BallOfInverse(int n, int columns, std::span<const mpz_class> integers,
                                         std::span<const int> rowPowers) {
  if (n < 1) return std::nullopt;
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> a(size * size);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double v = integers[static_cast<std::size_t>(i * columns + j)].get_d();
      if (!std::isfinite(v)) return std::nullopt;
      a[At(n, i, j)] = v;
    }
  }
  InverseBall ball{n, {}, {}, {rowPowers.begin(), rowPowers.begin() + n}};
  if (!ApproximateInverse(n, a, ball.centre)) return std::nullopt;
  std::vector<double> scratch;
  const double residual = ResidualNorm(n, a, ball.centre, scratch);
  if (!(residual < 0.5)) return std::nullopt;
  // Y A = I - R, so A^-1 - Y = (I - R)^-1 R Y: column j of it is at most |R| / (1 - |R|) times
  // the largest entry of column j of Y.
  ball.radius.resize(size);
  for (int j = 0; j < n; ++j) {
    const double margin =
        ColumnMaximum(n, ball.centre, j) * residual / (1.0 - residual) * kWiden + kTiny;
    if (!std::isfinite(margin)) return std::nullopt;
    ball.radius[static_cast<std::size_t>(j)] = margin;
  }
  return ball;
}

void EntryEnds(const InverseBall& ball, std::size_t at, mpq_class& lower, mpq_class& upper) {
  const std::size_t column = at % static_cast<std::size_t>(ball.order);
  const Dyadic centre = DyadicOf(ball.centre[at]);
  const Dyadic margin = DyadicOf(ball.radius[column]);
  SetEnd(lower, centre, margin, -1, ball.powers[column]);
  SetEnd(upper, centre, margin, 1, ball.powers[column]);
}

std::optional<ScaledEntry> ScaledEntryInDoubles(const InverseBall& ball, std::size_t at,
                                                int decimals) {
  const std::size_t column = at % static_cast<std::size_t>(ball.order);
  const int power = ball.powers[column] + decimals;
  if (decimals < 0 || decimals > kLargestExactTen || std::abs(power) > 2 * kLargestExactTen) {
    return std::nullopt;
  }
  // The entry times 10^decimals lies in [centre - radius, centre + radius] as scaled here, widened
  // by the error of the two scalings (2^-52 of each), of the sum or difference (2^-53 of it) and
  // of the widening's own rounding, all well below kScaledError of |centre| + radius.
  const double centre = TimesPowerOfTen(ball.centre[at], power);
  const double radius = TimesPowerOfTen(ball.radius[column], power);
  const double error = (std::fabs(centre) + radius) * kScaledError + kTiny;
  const double lower = centre - radius - error;
  const double upper = centre + radius + error;
  const bool negative = upper < 0.0;
  const double low = negative ? -upper : lower;
  const double high = negative ? -lower : upper;
  // NaN and infinity fail these tests too.
  if (!(low > kSmallestShown * kExactTens[static_cast<std::size_t>(decimals)]) ||
      !(high < kLargestScaled)) {
    return std::nullopt;
  }
  // Below 2^50 the floor, the fraction and the halves are exact; a magnitude rounds a half up.
  const double whole = std::floor(low);
  const double rounded = low - whole < 0.5 ? whole : whole + 1.0;
  if (!(high < rounded + 0.5)) return std::nullopt;
  return ScaledEntry{static_cast<std::uint64_t>(rounded), negative};
}

}  // namespace gj
