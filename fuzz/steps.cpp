// Bytes as a data file, read by the data file's reader, through the steps of `gaussjordan steps`:
// the exact steps on [A | B] and on [A | I] and the elimination's steps on both, written out as
// the command writes them. Orders above 5 are left out, so that a run stays quick. The exact
// steps' last matrix is checked against the exact solver (the identity beside x or the inverse;
// the rank, and whether there is a solution, of a singular system), and a general solution is
// substituted back into A x = B with seeded parameters; the elimination's last matrix is
// GaussJordan's, bit for bit, and so is its end.
#include "solver/steps.h"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/steps_text.h"
#include "check.h"
#include "data/data_file.h"
#include "data/system_read.h"
#include "numeric/decimal_token.h"
#include "solver/exact_rational.h"
#include "solver/exact_solver.h"
#include "solver/gauss_jordan.h"
#include "text/string_stream.h"

namespace {

using gj::fuzz::Check;

constexpr int kLargestOrder = 5;

// Keeps the first and the last matrix that the steps gave.
template <typename Number>
class FirstAndLast final : public gj::StepSink<Number> {
 public:
  void Start(const gj::StepMatrix<Number>& matrix) override {
    first.emplace(matrix);
    last.emplace(matrix);
  }
  void Step(const gj::RowOperation<Number>&, const gj::StepMatrix<Number>& matrix) override {
    last.emplace(matrix);
  }
  std::optional<gj::StepMatrix<Number>> first;
  std::optional<gj::StepMatrix<Number>> last;
};

std::vector<gj::DecimalToken> ExactTokens(const gj::SystemRead& read) {
  std::vector<gj::DecimalToken> tokens;
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    const std::optional<gj::DecimalToken> decimal = gj::ExactDecimal(read.values.Token(k));
    Check(decimal.has_value());
    tokens.push_back(*decimal);
  }
  return tokens;
}

// The identity in columns 1..n, and `right` (row by row, n values a row) after it.
void CheckReduced(const gj::StepMatrix<mpq_class>& last, const std::vector<mpq_class>& right) {
  const int n = last.Order();
  const int width = last.Columns() - n;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) Check(last(i, j) == (i == j ? 1 : 0));
    for (int c = 1; c <= width; ++c) {
      Check(last(i, n + c) == right[static_cast<std::size_t>((i - 1) * width + c - 1)]);
    }
  }
}

// x for the parameters t(p) = seed + p, from the end's general solution, satisfies A x = B.
void CheckGeneralSolution(const gj::ExactStepsEnd& end, const gj::StepMatrix<mpq_class>& system,
                          int seed) {
  const int n = system.Order();
  std::vector<mpq_class> x;
  for (const gj::UnknownValue& unknown : end.solution) {
    mpq_class value = unknown.constant;
    for (std::size_t p = 0; p < unknown.coefficients.size(); ++p) {
      mpq_class t(mpz_class(seed + static_cast<int>(p)), mpz_class(3));
      t.canonicalize();
      value += unknown.coefficients[p] * t;
    }
    x.push_back(value);
  }
  Check(x.size() == static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    mpq_class sum = 0;
    for (int j = 1; j <= n; ++j) sum += system(i, j) * x[static_cast<std::size_t>(j - 1)];
    Check(sum == system(i, n + 1));
  }
}

void CheckExactSteps(int n, const std::vector<gj::DecimalToken>& tokens) {
  const gj::ExactSolution exact = gj::SolveExactly(n, tokens, {true, true});
  Check(exact.outcome != gj::ExactOutcome::Invalid);
  const bool regular = exact.outcome == gj::ExactOutcome::Regular;

  FirstAndLast<mpq_class> solution;
  const gj::ExactStepsEnd end = gj::ExactSteps(n, tokens, gj::StepsSide::Solution, solution);
  Check(end.rank == exact.rank && solution.last.has_value());
  Check((end.inconsistentRow != 0) == (exact.augmentedRank > exact.rank));
  if (regular) CheckReduced(*solution.last, exact.solution);
  if (end.inconsistentRow == 0) {
    for (int seed = -1; seed <= 1; ++seed) CheckGeneralSolution(end, *solution.first, seed);
  } else {
    Check(end.solution.empty());
  }

  FirstAndLast<mpq_class> inverse;
  const gj::ExactStepsEnd inverseEnd = gj::ExactSteps(n, tokens, gj::StepsSide::Inverse, inverse);
  Check(inverseEnd.rank == exact.rank && inverseEnd.solution.empty());
  if (regular) CheckReduced(*inverse.last, exact.inverse);

  // The text as the command writes it ends with x, each value the exact solution's fraction.
  gj::StringTarget text;
  gj::WriteExactSteps(text, n, tokens, gj::StepsSide::Solution);
  Check(!text.Text().empty() && text.Text().back() == '\n');
  if (regular) {
    std::string lines;
    for (int k = 1; k <= n; ++k) {
      lines += "x" + std::to_string(k) + " = " +
               gj::FractionText(exact.solution[static_cast<std::size_t>(k - 1)]) + "\n";
    }
    Check(text.Text().ends_with("\n\n" + lines));
  }
}

void CheckEliminationSteps(const gj::SystemRead& read) {
  std::int8_t n = 0;
  gj::AugmentedMatrix system;
  gj::PutIntoSystem(read, n, system);
  gj::AugmentedMatrix reduced = system;
  const gj::Elimination elimination = gj::GaussJordan(n, reduced);
  for (const gj::StepsSide side : {gj::StepsSide::Solution, gj::StepsSide::Inverse}) {
    FirstAndLast<gj::Real6> steps;
    const gj::EliminationStepsEnd end = gj::EliminationSteps(n, system, side, steps);
    Check((end.result == gj::EliminationStepsResult::Solved) == elimination.Solved());
    Check((end.result == gj::EliminationStepsResult::Overflow) ==
          (elimination.result == gj::EliminationResult::Overflow));
    if (end.result == gj::EliminationStepsResult::Overflow) continue;  // the matrix was put back
    Check(end.pass == elimination.zeroPivotStep);
    for (int i = 1; i <= n; ++i) {
      for (int c = 1; c <= steps.last->Columns(); ++c) {
        const int column = c <= n || side == gj::StepsSide::Solution ? c : c + 1;
        // A zero of the file may carry other bits, which the steps show as 0.
        Check(gj::Real6Bits(steps.last->operator()(i, c)) == gj::Real6Bits(reduced(i, column)) ||
              (reduced(i, column).IsZero() && steps.last->operator()(i, c).IsZero()));
      }
    }
  }
  gj::StringTarget text;
  gj::WriteEliminationSteps(text, n, system, gj::StepsSide::Solution, {10, 4});
  Check(!text.Text().empty() && text.Text().back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gj::StringSource source(std::string(reinterpret_cast<const char*>(data), size));
  const gj::SystemRead read = gj::ReadSystem(source);
  if (!read.Complete() || read.order > kLargestOrder) return 0;
  const std::vector<gj::DecimalToken> tokens = ExactTokens(read);
  CheckExactSteps(read.order, tokens);
  CheckEliminationSteps(read);
  return 0;
}
