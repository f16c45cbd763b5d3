// Bytes as a data file, read by the data file's reader, each value's token taken exactly, through
// the exact solver: the commands' default path, at every order up to 20 and with tokens of any
// length the reader takes. Every answer is checked against the system itself: A x = B and
// A X = I exactly for a regular A, and the determinant by the expansion along the first row up
// to order 5 and by a plain rational elimination above, neither of which shares anything with
// the solver's modular and p-adic arithmetic; every rational rounded to Real6 must be the nearest
// Real6 (a tie away from zero), and its fraction text must read back to it; its 17-character form
// must be it rounded once at the 11th significant digit. The inverse's ball in doubles must hold
// the exact inverse, and the digits that it decides must be the exact ones.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "data/data_file.h"
#include "data/system_read.h"
#include "numeric/decimal_token.h"
#include "solver/exact_rational.h"
#include "solver/exact_solver.h"
#include "solver/exact_text.h"
#include "solver/inverse_enclosure.h"
#include "support/real6_rational.h"
#include "text/string_stream.h"

namespace {

using gj::fuzz::Check;

// The token's value from its parts, by GMP's own reading of the digits.
mpq_class Value(const gj::DecimalToken& token) {
  if (token.digitCount == 0) return 0;
  mpz_class digits(std::string(token.Digits()), 10);
  mpz_class power;
  const int exponent = token.exponent;
  mpz_ui_pow_ui(power.get_mpz_t(), 10,
                static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
  mpq_class q = exponent < 0 ? mpq_class(digits, power) : mpq_class(digits * power);
  q.canonicalize();
  return token.negative ? mpq_class(-q) : q;
}

using Matrix = std::vector<std::vector<mpq_class>>;

// The determinant by expansion along the first row.
mpq_class Expansion(const Matrix& a) {
  const std::size_t n = a.size();
  if (n == 1) return a[0][0];
  mpq_class sum = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (a[0][j] == 0) continue;
    Matrix minor;
    for (std::size_t i = 1; i < n; ++i) {
      std::vector<mpq_class> row;
      for (std::size_t k = 0; k < n; ++k) {
        if (k != j) row.push_back(a[i][k]);
      }
      minor.push_back(row);
    }
    const mpq_class term = a[0][j] * Expansion(minor);
    sum += j % 2 == 0 ? term : mpq_class(-term);
  }
  return sum;
}

// Rounded to nearest with ties away from zero, from the two neighbours of the rounded value; the
// fraction text of a q in the range that does not round to 0 reads back to it.
void CheckRounding(const mpq_class& q) {
  Check(gj::test::RoundedOnce(q, gj::RationalToReal6(q)));
  const mpq_class magnitude = abs(q);
  if (magnitude < gj::test::OverflowBound() && magnitude >= gj::test::UnderflowBound()) {
    Check(mpq_class(gj::FractionText(q), 10) == q);
  }
}

// The rational elimination's determinant, with the first nonzero pivot of each column.
mpq_class EliminatedDeterminant(Matrix a) {
  const std::size_t n = a.size();
  mpq_class determinant = 1;
  for (std::size_t j = 0; j < n; ++j) {
    std::size_t pivot = j;
    while (pivot < n && a[pivot][j] == 0) ++pivot;
    if (pivot == n) return 0;
    if (pivot != j) {
      std::swap(a[pivot], a[j]);
      determinant = -determinant;
    }
    determinant *= a[j][j];
    for (std::size_t r = j + 1; r < n; ++r) {
      if (a[r][j] == 0) continue;
      const mpq_class factor = a[r][j] / a[j][j];
      for (std::size_t k = j; k < n; ++k) a[r][k] -= factor * a[j][k];
    }
  }
  return determinant;
}

constexpr int kLargestExpandedOrder = 5;
// The decimals in which the ball's decided digits are checked.
constexpr int kLargestCheckedDecimals = 12;

// The exact decimals that the reader hands with the values of a whole system; each is the one
// its token says.
std::vector<gj::DecimalToken> ExactTokens(const gj::SystemRead& read) {
  const std::span<const gj::DecimalToken> exacts = read.values.Exacts();
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    const std::optional<gj::DecimalToken> decimal = gj::ExactDecimal(read.values.Token(k));
    Check(decimal.has_value() && gj::SameValue(*decimal, exacts[k]));
  }
  return {exacts.begin(), exacts.end()};
}

// 10^k as a rational, k of either sign.
mpq_class PowerOfTen(int k) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  return k < 0 ? mpq_class(1, power) : mpq_class(power);
}

// The 17-character form of q: " d.ddddddddddE+xx" is M x 10^(E - 10) with M the 11 digits, and
// M is q x 10^(10 - E) rounded once, a tie away from zero; a value below the range shows as 0.
void CheckShown(const mpq_class& q) {
  gj::StringTarget target;
  const bool written = gj::WriteExactField(target, q.get_num(), q.get_den(), 17, -1);
  const mpq_class magnitude = abs(q);
  Check(written == (magnitude < gj::test::OverflowBound()));
  if (!written) return;
  const std::string& text = target.Text();
  Check(text.size() == 17 && text[2] == '.' && text[13] == 'E');
  const mpz_class digits(text.substr(1, 1) + text.substr(3, 10), 10);
  if (magnitude < gj::test::UnderflowBound()) {
    Check(digits == 0 && text[0] == ' ');
    return;
  }
  const int exponent = std::stoi(text.substr(14));
  const mpq_class scaled = magnitude * PowerOfTen(10 - exponent);
  const mpq_class gap = abs(mpq_class(digits) - scaled);
  Check((text[0] == '-') == (sgn(q) < 0));
  Check(digits >= mpz_class(10'000'000'000) && 2 * gap <= 1);
  if (2 * gap == 1) Check(digits > scaled);
}

// The ball holds every exact entry of the inverse, and every entry that its doubles decide in
// fixed notation is the exact entry rounded at its last decimal, a half away from zero.
void CheckBall(const gj::InverseBall& ball, const std::vector<mpq_class>& inverse) {
  mpq_class lower;
  mpq_class upper;
  for (std::size_t at = 0; at < inverse.size(); ++at) {
    gj::EntryEnds(ball, at, lower, upper);
    lower.canonicalize();
    upper.canonicalize();
    Check(lower <= inverse[at] && inverse[at] <= upper);
    mpz_class power = 1;
    for (int decimals = 0; decimals <= kLargestCheckedDecimals; ++decimals, power *= 10) {
      const std::optional<gj::ScaledEntry> entry = gj::ScaledEntryInDoubles(ball, at, decimals);
      if (!entry) continue;
      const mpq_class twice = 2 * abs(inverse[at]) * power + 1;
      mpz_class rounded;
      mpz_fdiv_q(rounded.get_mpz_t(), twice.get_num().get_mpz_t(), twice.get_den().get_mpz_t());
      rounded /= 2;
      Check(sgn(inverse[at]) != 0 && entry->negative == (sgn(inverse[at]) < 0));
      Check(rounded == mpz_class(std::to_string(entry->scaled)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gj::StringSource source(std::string(reinterpret_cast<const char*>(data), size));
  const gj::SystemRead read = gj::ReadSystem(source);
  if (!read.Complete()) return 0;
  const int n = read.order;
  const std::vector<gj::DecimalToken> tokens = ExactTokens(read);

  const auto order = static_cast<std::size_t>(n);
  Matrix a(order, std::vector<mpq_class>(order));
  std::vector<mpq_class> b(order);
  for (std::size_t i = 0; i < order; ++i) {
    for (std::size_t j = 0; j < order; ++j) a[i][j] = Value(tokens[i * order + j]);
    b[i] = Value(tokens[order * order + i]);
  }

  const gj::ExactSolution exact = gj::SolveExactly(n, tokens, {true, true});
  Check(exact.outcome != gj::ExactOutcome::Invalid);
  Check(exact.determinant ==
        (n <= kLargestExpandedOrder ? Expansion(a) : EliminatedDeterminant(a)));
  // The solution and the determinant alone take the p-adic path: the same answers.
  const gj::ExactSolution lifted = gj::SolveExactly(n, tokens, {true, false});
  Check(lifted.outcome == exact.outcome && lifted.determinant == exact.determinant);
  Check(lifted.rank == exact.rank && lifted.augmentedRank == exact.augmentedRank);
  Check(gj::SolveExactly(n, tokens, {false, false}).determinant == exact.determinant);
  CheckRounding(exact.determinant);
  CheckShown(exact.determinant);
  gj::ExactSolver solver;
  const std::optional<gj::InverseBall> ball = solver.BallOfInverseOf(n, tokens);
  if (exact.outcome == gj::ExactOutcome::Singular) {
    // A ball would prove that A is regular.
    Check(!ball.has_value());
    Check(exact.rank < n && exact.solution.empty() && exact.inverse.empty());
    Check(exact.augmentedRank == exact.rank || exact.augmentedRank == exact.rank + 1);
    return 0;
  }
  Check(exact.rank == n && exact.augmentedRank == n);
  Check(exact.solution.size() == order && exact.inverse.size() == order * order);
  for (std::size_t i = 0; i < order; ++i) {
    mpq_class sum = 0;
    for (std::size_t k = 0; k < order; ++k) sum += a[i][k] * exact.solution[k];
    Check(sum == b[i]);
    for (std::size_t j = 0; j < order; ++j) {
      mpq_class product = 0;
      for (std::size_t k = 0; k < order; ++k) product += a[i][k] * exact.inverse[k * order + j];
      Check(product == (i == j ? 1 : 0));
    }
    CheckRounding(exact.solution[i]);
    CheckShown(exact.solution[i]);
    Check(lifted.solution[i] == exact.solution[i]);
  }
  for (const mpq_class& entry : exact.inverse) CheckRounding(entry);
  if (ball) CheckBall(*ball, exact.inverse);
  return 0;
}
