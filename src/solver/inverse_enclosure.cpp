#include "solver/inverse_enclosure.h"

#include <algorithm>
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
  y.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  std::vector<double> column(static_cast<std::size_t>(n));
  for (int c = 0; c < n; ++c) {
    for (int i = 0; i < n; ++i) {
      double v = order[static_cast<std::size_t>(i)] == c ? 1.0 : 0.0;
      for (int j = 0; j < i; ++j) v -= lu[At(n, i, j)] * column[static_cast<std::size_t>(j)];
      column[static_cast<std::size_t>(i)] = v;
    }
    for (int i = n - 1; i >= 0; --i) {
      double v = column[static_cast<std::size_t>(i)];
      for (int j = i + 1; j < n; ++j) v -= lu[At(n, i, j)] * column[static_cast<std::size_t>(j)];
      column[static_cast<std::size_t>(i)] = v / lu[At(n, i, i)];
    }
    for (int i = 0; i < n; ++i) y[At(n, i, c)] = column[static_cast<std::size_t>(i)];
  }
  return std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

// An upper bound of the max row sum of |I - Y A|, A the integers and a their doubles (each
// within a relative 2^-52, as the conversion truncates): the computed residual plus
// (2^-52 + gamma(n + 1)) times |Y| |a| + 1 for the conversion and the rounding of the sums.
double ResidualNorm(int n, const std::vector<double>& a, const std::vector<double>& y) {
  const double error = static_cast<double>(n + 3) * std::ldexp(1.0, -52);
  double norm = 0.0;
  for (int i = 0; i < n; ++i) {
    double row = 0.0;
    for (int j = 0; j < n; ++j) {
      double residual = i == j ? 1.0 : 0.0;
      double magnitude = i == j ? 1.0 : 0.0;
      for (int k = 0; k < n; ++k) {
        residual -= y[At(n, i, k)] * a[At(n, k, j)];
        magnitude += std::fabs(y[At(n, i, k)]) * std::fabs(a[At(n, k, j)]);
      }
      row += std::fabs(residual) + error * magnitude + kTiny;
    }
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
// in lowest terms, which the display's rounding does not need.
void SetEnd(mpq_class& end, Dyadic centre, Dyadic margin, int sign, int power,
            const mpz_class& ten) {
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
  if (power >= 0) {
    numerator *= ten;
  } else {
    denominator *= ten;
  }
}

}  // namespace

std::optional<InverseEnclosure> EncloseInverse(int n, int columns,
                                               std::span<const mpz_class> integers,
                                               std::span<const int> rowPowers) {
  if (n < 1) return std::nullopt;
  std::vector<double> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double v = integers[static_cast<std::size_t>(i * columns + j)].get_d();
      if (!std::isfinite(v)) return std::nullopt;
      a[At(n, i, j)] = v;
    }
  }
  std::vector<double> y;
  if (!ApproximateInverse(n, a, y)) return std::nullopt;
  const double residual = ResidualNorm(n, a, y);
  if (!(residual < 0.5)) return std::nullopt;
  InverseEnclosure enclosure{n, {}, {}};
  enclosure.lower.resize(y.size());
  enclosure.upper.resize(y.size());
  // Y A = I - R, so A^-1 - Y = (I - R)^-1 R Y: column j of it is at most |R| / (1 - |R|) times
  // the largest entry of column j of Y. Column j of (D^-1 A)^-1 is column j of A^-1 times 10^p(j).
  std::vector<Dyadic> margins(static_cast<std::size_t>(n));
  std::vector<mpz_class> tens(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const double margin = ColumnMaximum(n, y, j) * residual / (1.0 - residual) * kWiden + kTiny;
    if (!std::isfinite(margin)) return std::nullopt;
    margins[static_cast<std::size_t>(j)] = DyadicOf(margin);
    mpz_ui_pow_ui(tens[static_cast<std::size_t>(j)].get_mpz_t(), 10,
                  static_cast<unsigned long>(std::abs(rowPowers[static_cast<std::size_t>(j)])));
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const std::size_t at = At(n, i, j);
      const auto column = static_cast<std::size_t>(j);
      const Dyadic centre = DyadicOf(y[at]);
      const int power = rowPowers[column];
      SetEnd(enclosure.lower[at], centre, margins[column], -1, power, tens[column]);
      SetEnd(enclosure.upper[at], centre, margins[column], 1, power, tens[column]);
    }
  }
  return enclosure;
}

}  // namespace gj
