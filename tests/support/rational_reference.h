#pragma once
// The exact tests' reference: values read from their texts straight into rationals, and plain
// rational Gauss-Jordan elimination with partial pivoting (the largest magnitude in the column),
// written apart from the solver's integer and modular arithmetic. Also the check of a rounding to
// Real6 of real6_rational.h as test expectations.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/decimal_token.h"
#include "numeric/real6.h"
#include "support/real6_rational.h"

namespace gj::test {

// sign, digits with one point, and an exponent after E or e: decimal, or "$" and hexadecimal
// digits read as a 32-bit pattern.
inline mpq_class RationalOfText(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  mpz_class digits = 0;
  long scale = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    digits = digits * 10 + (text[i] - '0');
    if (point) --scale;
  }
  if (i < text.size()) {
    std::string_view exponent = text.substr(i + 1);
    const bool exponentNegative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.remove_prefix(1);
    long value = 0;
    if (!exponent.empty() && exponent[0] == '$') {
      value = static_cast<std::int32_t>(std::stoul(std::string(exponent.substr(1)), nullptr, 16));
    } else {
      value = std::stol(std::string(exponent));
    }
    scale += exponentNegative ? -value : value;
  }
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
  mpq_class q = scale < 0 ? mpq_class(digits, power) : mpq_class(digits * power);
  q.canonicalize();
  return negative ? mpq_class(-q) : q;
}

// The exact decimals of the texts, as the commands take a file's tokens.
inline std::vector<DecimalToken> DecimalTokens(const std::vector<std::string>& texts) {
  std::vector<DecimalToken> tokens;
  for (const std::string& text : texts) {
    const std::optional<DecimalToken> token = ExactDecimal(text);
    EXPECT_TRUE(token) << text;
    tokens.push_back(token.value_or(DecimalToken{}));
  }
  return tokens;
}

using RationalRows = std::vector<std::vector<mpq_class>>;

inline int ReferenceRank(RationalRows rows, std::size_t columns) {
  std::size_t rank = 0;
  for (std::size_t c = 0; c < columns && rank < rows.size(); ++c) {
    std::size_t pivot = rank;
    while (pivot < rows.size() && rows[pivot][c] == 0) ++pivot;
    if (pivot == rows.size()) continue;
    std::swap(rows[pivot], rows[rank]);
    for (std::size_t r = rank + 1; r < rows.size(); ++r) {
      const mpq_class factor = rows[r][c] / rows[rank][c];
      for (std::size_t k = c; k < columns; ++k) rows[r][k] -= factor * rows[rank][k];
    }
    ++rank;
  }
  return static_cast<int>(rank);
}

struct ReferenceAnswer {
  bool regular = false;
  mpq_class determinant;
  std::vector<mpq_class> solution;
  std::vector<mpq_class> inverse;  // row by row
  int rank = 0;
  int augmentedRank = 0;
};

// values: A row by row, then B.
inline ReferenceAnswer ReferenceSolve(int order, const std::vector<mpq_class>& values) {
  const auto n = static_cast<std::size_t>(order);
  RationalRows rows(n, std::vector<mpq_class>(2 * n + 1));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) rows[i][j] = values[i * n + j];
    rows[i][n] = values[n * n + i];
    rows[i][n + 1 + i] = 1;
  }
  ReferenceAnswer answer;
  answer.rank = ReferenceRank(rows, n);
  answer.augmentedRank = ReferenceRank(rows, n + 1);
  answer.determinant = 1;
  for (std::size_t j = 0; j < n; ++j) {
    std::size_t pivot = j;
    for (std::size_t r = j + 1; r < n; ++r) {
      if (abs(rows[r][j]) > abs(rows[pivot][j])) pivot = r;
    }
    if (rows[pivot][j] == 0) {
      answer.determinant = 0;
      return answer;
    }
    if (pivot != j) {
      std::swap(rows[pivot], rows[j]);
      answer.determinant = -answer.determinant;
    }
    const mpq_class divisor = rows[j][j];
    answer.determinant *= divisor;
    for (mpq_class& cell : rows[j]) cell /= divisor;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == j || rows[r][j] == 0) continue;
      const mpq_class factor = rows[r][j];
      for (std::size_t k = 0; k < 2 * n + 1; ++k) rows[r][k] -= factor * rows[j][k];
    }
  }
  answer.regular = true;
  for (std::size_t i = 0; i < n; ++i) {
    answer.solution.push_back(rows[i][n]);
    for (std::size_t j = 0; j < n; ++j) answer.inverse.push_back(rows[i][n + 1 + j]);
  }
  return answer;
}

// `rounded` is q rounded to nearest with ties away from zero (RoundedOnce), each condition
// checked on its own.
inline void ExpectRoundedOnce(const mpq_class& q, const Real6Result& rounded) {
  const mpq_class magnitude = abs(q);
  if (magnitude >= OverflowBound()) {
    EXPECT_EQ(rounded.status, Real6Status::Overflow) << q.get_str();
    return;
  }
  ASSERT_EQ(rounded.status, Real6Status::Ok) << q.get_str();
  if (magnitude < UnderflowBound()) {
    EXPECT_TRUE(rounded.value == Real6{}) << q.get_str();
    return;
  }
  EXPECT_EQ(sgn(DecodedReal6(rounded.value)), sgn(q)) << q.get_str();
  const RoundingInterval interval = RoundsTo(rounded.value);
  EXPECT_GE(magnitude, interval.lowest) << q.get_str();
  EXPECT_LT(magnitude, interval.above) << q.get_str();
}

}  // namespace gj::test
