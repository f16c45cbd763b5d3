#include "solver/steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "numeric/decimal_token.h"
#include "solver/gauss_jordan.h"
#include "support/matrix_builder.h"
#include "support/rational_reference.h"
#include "support/real6_kernels.h"
#include "support/seeded.h"

namespace gj::test {
namespace {

// ---- The elimination's steps ----

// Checks each step against the step before it with the public Real6 operations, and that the
// operations come in GaussJordan's order with none left out that would change something: a
// cursor walks the passes' operations (the division of row j, then row m = 1..n but j) and every
// operation it passes over must be a division by 1 or a factor of 0.
class EliminationChecker final : public StepSink<Real6> {
 public:
  explicit EliminationChecker(int n) : n_(n) {}

  void Start(const StepMatrix<Real6>& matrix) override { previous_.emplace(matrix); }

  void Step(const RowOperation<Real6>& operation, const StepMatrix<Real6>& matrix) override {
    ASSERT_TRUE(previous_);
    ASSERT_NE(operation.kind, RowOperationKind::Exchange);
    ++steps_;
    const StepMatrix<Real6>& before = *previous_;
    const int pass = operation.kind == RowOperationKind::Divide ? operation.row : operation.other;
    const int row = operation.kind == RowOperationKind::Divide ? 0 : operation.row;
    PassOver(pass, row);
    for (int i = 1; i <= n_; ++i) {
      for (int c = 1; c <= matrix.Columns(); ++c) {
        const Real6 old = before(i, c);
        Real6 expected = old;
        if (i == operation.row && operation.kind == RowOperationKind::Divide) {
          EXPECT_EQ(operation.number, before(pass, pass));
          expected = Real6Divide(old, operation.number).value;
        } else if (i == operation.row) {
          EXPECT_EQ(operation.number, before(operation.row, pass));
          expected =
              Real6Subtract(old, Real6Multiply(before(pass, c), operation.number).value).value;
        }
        ASSERT_EQ(matrix(i, c), expected)
            << "step " << steps_ << ", cell (" << i << ", " << c << ")";
      }
    }
    previous_.emplace(matrix);
    Advance();
  }

  // The operations left before pass `pass` ends (all of it for a solved system) change nothing.
  void Finish(int pass) { PassOver(pass + 1, 0); }
  const StepMatrix<Real6>& Last() const { return *previous_; }
  int Steps() const { return steps_; }

 private:
  // Moves the cursor up to the operation (pass, row), row 0 for the division; those passed over
  // must change nothing.
  void PassOver(int pass, int row) {
    while (cursorPass_ < pass || (cursorPass_ == pass && cursorRow_ < row)) {
      if (cursorPass_ > n_) break;
      const StepMatrix<Real6>& m = *previous_;
      if (cursorRow_ == 0) {
        EXPECT_EQ(m(cursorPass_, cursorPass_), kReal6One) << "pass " << cursorPass_;
      } else {
        EXPECT_TRUE(m(cursorRow_, cursorPass_).IsZero())
            << "pass " << cursorPass_ << ", row " << cursorRow_;
      }
      Advance();
    }
    EXPECT_TRUE((cursorPass_ == pass && cursorRow_ == row) || pass > n_);
  }

  void Advance() {
    ++cursorRow_;
    if (cursorRow_ == cursorPass_) ++cursorRow_;
    if (cursorRow_ > n_) {
      ++cursorPass_;
      cursorRow_ = 0;
    }
  }

  int n_;
  std::optional<StepMatrix<Real6>> previous_;
  int cursorPass_ = 1;
  int cursorRow_ = 0;
  int steps_ = 0;
};

// The pass in which the elimination, written plainly with the public operations on all 2n+1
// columns, overflows; 0 when it does not.
int OverflowPass(int n, AugmentedMatrix a) {
  const int width = 2 * n + 1;
  for (int j = 1; j <= n; ++j) {
    for (int c = n + 2; c <= width; ++c) a(j, c) = c == n + 1 + j ? kReal6One : Real6{};
  }
  for (int j = 1; j <= n; ++j) {
    const Real6 pivot = a(j, j);
    if (pivot.IsZero()) return 0;
    bool ok = true;
    const auto keep = [&ok](Real6Result r) {
      ok = ok && r.Ok();
      return r.value;
    };
    for (int l = 1; l <= width; ++l) a(j, l) = keep(Real6Divide(a(j, l), pivot));
    for (int m = 1; m <= n; ++m) {
      if (m == j) continue;
      const Real6 factor = a(m, j);
      for (int c = 1; c <= width; ++c) {
        a(m, c) = keep(Real6Subtract(a(m, c), keep(Real6Multiply(a(j, c), factor))));
      }
    }
    if (!ok) return j;
  }
  return 0;
}

// The shown columns of the matrix that GaussJordan leaves.
Real6 ShownCell(const AugmentedMatrix& matrix, int n, StepsSide side, int i, int c) {
  return matrix(i, c <= n || side == StepsSide::Solution ? c : c + 1);
}

enum class Kind { Dominant, WideRange, ZeroPivot, SmallIntegers };

// Rows 1..n of [A | B]: seeded fractions, a range wide enough to overflow, a row with zeros up to
// its diagonal, or small integers with many zeros and ones (divisions by 1 and factors of 0).
AugmentedMatrix SeededSystem(int n, Kind kind, std::uint32_t seed) {
  Seeded values(seed);
  AugmentedMatrix matrix;
  for (int i = 1; i <= n; ++i) {
    for (int c = 1; c <= n + 1; ++c) {
      if (kind == Kind::SmallIntegers) {
        const int v = values.Between(-3, 3);
        matrix(i, c) = Real6FromInteger(i == c && v == 0 ? 1 : (v == 2 || v == -2 ? 0 : v));
        continue;
      }
      const int dominance = kind == Kind::Dominant && c == i ? 4000 * n : 0;
      const Real6 numerator = Real6FromInteger(values.Between(-1000, 1000) + dominance);
      Real6 value = Real6Divide(numerator, Real6FromInteger(values.Between(1000, 1999))).value;
      if (kind == Kind::WideRange) value = Real6Scale(value, values.Between(-30, 30)).value;
      matrix(i, c) = value;
    }
  }
  if (kind == Kind::ZeroPivot) {
    const int row = 1 + values.Below(n);
    for (int c = 1; c <= row; ++c) matrix(row, c) = Real6{};
  }
  return matrix;
}

struct EliminationCase {
  Kind kind;
  StepsSide side;
  Real6Kernel kernel;
};

std::string CaseName(const EliminationCase& c) {
  constexpr std::array kKinds{"Dominant", "WideRange", "ZeroPivot", "SmallIntegers"};
  return std::string(kKinds[static_cast<std::size_t>(c.kind)]) +
         (c.side == StepsSide::Solution ? "Solution" : "Inverse") + "_" + KernelName(c.kernel);
}

void PrintTo(const EliminationCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class EliminationStepsOf : public ::testing::TestWithParam<EliminationCase> {};

// Every step is the Real6 operation applied to the step before; the last one is GaussJordan's
// matrix to the bit, and the end is GaussJordan's.
TEST_P(EliminationStepsOf, SeededSystemsStepByStepToGaussJordansBits) {
  const EliminationCase& param = GetParam();
  if (!Real6KernelAvailable(param.kernel)) GTEST_SKIP() << "this processor lacks the kernel";
  int solved = 0;
  for (int n = 2; n <= MaxRows; ++n) {
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
      SCOPED_TRACE("order " + std::to_string(n) + ", seed " + std::to_string(seed));
      const AugmentedMatrix system = SeededSystem(n, param.kind, 777 + 31 * n + seed);
      EliminationChecker checker(n);
      const EliminationStepsEnd end =
          EliminationSteps(n, system, param.side, checker, param.kernel);
      AugmentedMatrix reduced = system;
      const Elimination elimination = GaussJordan(static_cast<std::int8_t>(n), reduced);
      switch (end.result) {
        case EliminationStepsResult::Solved:
          ++solved;
          EXPECT_TRUE(elimination.Solved());
          checker.Finish(n);
          break;
        case EliminationStepsResult::ZeroPivot:
          EXPECT_EQ(elimination.result, EliminationResult::ZeroPivot);
          EXPECT_EQ(end.pass, elimination.zeroPivotStep);
          checker.Finish(end.pass - 1);
          break;
        case EliminationStepsResult::Overflow:
          EXPECT_EQ(elimination.result, EliminationResult::Overflow);
          EXPECT_EQ(end.pass, OverflowPass(n, system));
          continue;  // GaussJordan put the matrix back
      }
      for (int i = 1; i <= n; ++i) {
        for (int c = 1; c <= checker.Last().Columns(); ++c) {
          ASSERT_EQ(checker.Last()(i, c), ShownCell(reduced, n, param.side, i, c))
              << "cell (" << i << ", " << c << ")";
        }
      }
    }
  }
  if (param.kind != Kind::ZeroPivot) {
    EXPECT_GT(solved, 0);
  }
}

std::vector<EliminationCase> EveryEliminationCase() {
  std::vector<EliminationCase> cases;
  for (Real6Kernel kernel : kEveryKernel) {
    for (Kind kind : {Kind::Dominant, Kind::WideRange, Kind::ZeroPivot, Kind::SmallIntegers}) {
      for (StepsSide side : {StepsSide::Solution, StepsSide::Inverse}) {
        cases.push_back({kind, side, kernel});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Systems, EliminationStepsOf, ::testing::ValuesIn(EveryEliminationCase()),
                         [](const auto& info) { return CaseName(info.param); });

struct EliminationEndCase {
  std::string name;
  std::vector<std::vector<std::string_view>> rows;  // [A | B]
  EliminationStepsResult result;
  int pass;
  int steps;  // on the solution side
};

void PrintTo(const EliminationEndCase& c, std::ostream* out) {
  *out << c.name;
}

class EliminationEnds : public ::testing::TestWithParam<EliminationEndCase> {};

// The zero pivot and the overflow end the steps in their pass, with the steps before it made; an
// operation that changes nothing is no step.
TEST_P(EliminationEnds, EndInTheirPass) {
  const EliminationEndCase& param = GetParam();
  const int n = static_cast<int>(param.rows.size());
  AugmentedMatrix system;
  SetRows(system, param.rows);
  EliminationChecker checker(n);
  const EliminationStepsEnd end = EliminationSteps(n, system, StepsSide::Solution, checker);
  EXPECT_EQ(end.result, param.result);
  EXPECT_EQ(end.pass, param.pass);
  EXPECT_EQ(checker.Steps(), param.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EliminationEnds,
    ::testing::Values(
        EliminationEndCase{
            "Regular", {{"2", "1", "3"}, {"1", "3", "4"}}, EliminationStepsResult::Solved, 0, 4},
        // The pivot 1 and the factors 0 of the identity give no step at all.
        EliminationEndCase{
            "Identity", {{"1", "0", "3"}, {"0", "1", "4"}}, EliminationStepsResult::Solved, 0, 0},
        EliminationEndCase{"ZeroFirstPivot",
                           {{"0", "1", "2"}, {"1", "0", "3"}},
                           EliminationStepsResult::ZeroPivot,
                           1,
                           0},
        EliminationEndCase{"Singular",
                           {{"1", "2", "3"}, {"2", "4", "6"}},
                           EliminationStepsResult::ZeroPivot,
                           2,
                           1},
        // 1E20 / 1E-20 in the first division.
        EliminationEndCase{"QuotientOverflow",
                           {{"1E-20", "1E20", "1"}, {"1", "1", "1"}},
                           EliminationStepsResult::Overflow,
                           1,
                           0},
        // Pass 1 is made in full; the division of pass 2 overflows.
        EliminationEndCase{
            "OverflowInSecondPass",
            {{"2", "0", "0", "1"}, {"0", "1E-20", "1E20", "1"}, {"1", "0", "1", "1"}},
            EliminationStepsResult::Overflow,
            2,
            2},
        // 1 / 3E-39 in the identity block, which the solution's view does not show.
        EliminationEndCase{"OverflowOutOfView",
                           {{"3E-39", "0", "0"}, {"0", "1", "1"}},
                           EliminationStepsResult::Overflow,
                           1,
                           0}),
    [](const auto& info) { return info.param.name; });

// ---- The exact steps ----

// Checks each step against the step before it: the exchange, the division by the pivot or the
// multiple of the pivot row taken away, each changing something.
class ExactChecker final : public StepSink<mpq_class> {
 public:
  void Start(const StepMatrix<mpq_class>& matrix) override { previous_.emplace(matrix); }

  void Step(const RowOperation<mpq_class>& operation,
            const StepMatrix<mpq_class>& matrix) override {
    ASSERT_TRUE(previous_);
    const StepMatrix<mpq_class>& before = *previous_;
    const int n = matrix.Order();
    for (int i = 1; i <= n; ++i) {
      for (int c = 1; c <= matrix.Columns(); ++c) {
        mpq_class expected = before(i, c);
        switch (operation.kind) {
          case RowOperationKind::Exchange:
            ASSERT_LT(operation.row, operation.other);
            if (i == operation.row) expected = before(operation.other, c);
            if (i == operation.other) expected = before(operation.row, c);
            break;
          case RowOperationKind::Divide:
            ASSERT_NE(operation.number, 1);
            if (i == operation.row) expected /= operation.number;
            break;
          case RowOperationKind::Subtract:
            ASSERT_NE(operation.number, 0);
            ASSERT_NE(operation.row, operation.other);
            if (i == operation.row) expected -= operation.number * before(operation.other, c);
            break;
        }
        ASSERT_EQ(matrix(i, c), expected) << "cell (" << i << ", " << c << ")";
      }
    }
    previous_.emplace(matrix);
  }

  const StepMatrix<mpq_class>& Last() const { return *previous_; }

 private:
  std::optional<StepMatrix<mpq_class>> previous_;
};

// A seeded system of order n as texts (A row by row, then B): decimals with up to two places;
// with `dependent` rows, each such row the sum of two earlier ones, its B off by one when
// `inconsistent`.
std::vector<std::string> SeededTexts(int n, int dependent, bool inconsistent, Seeded& values) {
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(n),
                                     std::vector<int>(static_cast<std::size_t>(n + 1)));
  const int independent = n - dependent;
  for (int i = 0; i < n; ++i) {
    auto& row = rows[static_cast<std::size_t>(i)];
    if (i < independent || i < 1) {
      for (int& v : row) v = values.Below(3) == 0 ? 0 : values.Between(-400, 400);
      continue;
    }
    const auto& a = rows[static_cast<std::size_t>(values.Below(i))];
    const auto& b = rows[static_cast<std::size_t>(values.Below(i))];
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = a[c] + b[c];
    if (inconsistent && i == n - 1) row.back() += 1;
  }
  const auto text = [](int v) {
    const std::string digits = std::to_string(v < 0 ? -v : v);
    const std::string padded = std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
    return (v < 0 ? "-" : "") + padded.substr(0, padded.size() - 2) + "." +
           padded.substr(padded.size() - 2);
  };
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    for (int c = 0; c < n; ++c) texts.push_back(text(row[static_cast<std::size_t>(c)]));
  }
  for (const auto& row : rows) texts.push_back(text(row.back()));
  return texts;
}

std::vector<mpq_class> Rationals(const std::vector<std::string>& texts) {
  std::vector<mpq_class> values;
  for (const std::string& text : texts) values.push_back(RationalOfText(text));
  return values;
}

struct ExactCase {
  int dependent;
  bool inconsistent;
  StepsSide side;
};

std::string CaseName(const ExactCase& c) {
  return (c.side == StepsSide::Solution ? std::string("Solution") : std::string("Inverse")) +
         "Dependent" + std::to_string(c.dependent) + (c.inconsistent ? "Inconsistent" : "");
}

void PrintTo(const ExactCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class ExactStepsOf : public ::testing::TestWithParam<ExactCase> {};

// Every step is its operation applied to the step before; the last matrix holds the reference's
// x or inverse beside the identity, or the rank of a singular system; a general solution
// substituted back with seeded parameters satisfies A x = B exactly.
TEST_P(ExactStepsOf, SeededSystemsAgainstTheReference) {
  const ExactCase& param = GetParam();
  Seeded values(4242 + 10 * static_cast<std::uint32_t>(param.dependent) + param.inconsistent);
  for (int n = 2; n <= 6; ++n) {
    for (int k = 0; k < 6; ++k) {
      if (param.dependent >= n) continue;
      const std::vector<std::string> texts =
          SeededTexts(n, param.dependent, param.inconsistent, values);
      SCOPED_TRACE("order " + std::to_string(n) + ", case " + std::to_string(k));
      const std::vector<mpq_class> exact = Rationals(texts);
      const ReferenceAnswer reference = ReferenceSolve(n, exact);
      ExactChecker checker;
      const ExactStepsEnd end = ExactSteps(n, DecimalTokens(texts), param.side, checker);
      ASSERT_EQ(end.rank, reference.rank);
      const StepMatrix<mpq_class>& last = checker.Last();
      const auto cell = [n](int i, int j) { return static_cast<std::size_t>((i - 1) * n + j - 1); };
      if (reference.regular) {
        for (int i = 1; i <= n; ++i) {
          for (int j = 1; j <= n; ++j) ASSERT_EQ(last(i, j), i == j ? 1 : 0);
          if (param.side == StepsSide::Inverse) {
            for (int j = 1; j <= n; ++j) ASSERT_EQ(last(i, n + j), reference.inverse[cell(i, j)]);
          } else {
            ASSERT_EQ(last(i, n + 1), reference.solution[static_cast<std::size_t>(i - 1)]);
            ASSERT_EQ(end.solution[static_cast<std::size_t>(i - 1)].constant, last(i, n + 1));
          }
        }
      }
      if (param.side == StepsSide::Inverse) {
        EXPECT_TRUE(end.solution.empty());
        continue;
      }
      const bool noSolution = reference.augmentedRank > reference.rank;
      ASSERT_EQ(end.inconsistentRow != 0, noSolution);
      if (noSolution) {
        for (int j = 1; j <= n; ++j) EXPECT_EQ(last(end.inconsistentRow, j), 0);
        EXPECT_NE(last(end.inconsistentRow, n + 1), 0);
        continue;
      }
      ASSERT_EQ(end.solution.size(), static_cast<std::size_t>(n));
      for (int trial = 0; trial < 3; ++trial) {
        std::vector<mpq_class> t;
        for (std::size_t p = 0; p < end.solution[0].coefficients.size(); ++p) {
          t.emplace_back(mpz_class(values.Between(-50, 50)), mpz_class(values.Between(1, 9)));
          t.back().canonicalize();
        }
        std::vector<mpq_class> x;
        for (const UnknownValue& unknown : end.solution) {
          ASSERT_EQ(unknown.coefficients.size(), t.size());
          mpq_class value = unknown.constant;
          for (std::size_t p = 0; p < t.size(); ++p) value += unknown.coefficients[p] * t[p];
          x.push_back(value);
        }
        for (int i = 0; i < n; ++i) {
          mpq_class sum = 0;
          for (int j = 0; j < n; ++j)
            sum += exact[cell(i + 1, j + 1)] * x[static_cast<std::size_t>(j)];
          ASSERT_EQ(sum, exact[static_cast<std::size_t>(n * n + i)]) << "row " << i + 1;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, ExactStepsOf,
                         ::testing::Values(ExactCase{0, false, StepsSide::Solution},
                                           ExactCase{1, false, StepsSide::Solution},
                                           ExactCase{2, false, StepsSide::Solution},
                                           ExactCase{1, true, StepsSide::Solution},
                                           ExactCase{2, true, StepsSide::Solution},
                                           ExactCase{0, false, StepsSide::Inverse},
                                           ExactCase{1, false, StepsSide::Inverse}),
                         [](const auto& info) {
                           const ExactCase& c = info.param;
                           return (c.side == StepsSide::Solution ? std::string("Solution")
                                                                 : std::string("Inverse")) +
                                  "Dependent" + std::to_string(c.dependent) +
                                  (c.inconsistent ? "Inconsistent" : "");
                         });

}  // namespace
}  // namespace gj::test
