#include "solver/gauss_jordan.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "numeric/real6_cells.h"
#include "support/matrix_builder.h"
#include "support/real6_kernels.h"

namespace gj::test {
namespace {

constexpr Real6 kZero{};
constexpr Real6 kOne = Real6FromBytes(0x81, 0, 0, 0, 0, 0);
constexpr Real6 kMarker = Real6FromBytes(0x83, 0, 0, 0, 0, 0x60);  // 7

struct Outcome {
  EliminationResult result;
  Real6 determinant;
  bool solved;
  int zeroPivotStep = 0;
};

Outcome OutcomeOf(const Elimination& elimination) {
  return {elimination.result, elimination.determinant, elimination.Solved(),
          elimination.zeroPivotStep};
}

Outcome Eliminate(AugmentedMatrix& matrix, int n) {
  return OutcomeOf(GaussJordan(static_cast<std::int8_t>(n), matrix));
}

void ExpectRows(const AugmentedMatrix& matrix, const std::vector<std::vector<Real6>>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t c = 0; c < rows[i].size(); ++c) {
      EXPECT_EQ(matrix(static_cast<int>(i + 1), static_cast<int>(c + 1)), rows[i][c])
          << "cell (" << i + 1 << ", " << c + 1 << ")";
    }
  }
}

void ExpectSameCells(const AugmentedMatrix& actual, const AugmentedMatrix& expected) {
  for (int i = 1; i <= MaxRows; ++i) {
    for (int c = 1; c <= MaxColumns; ++c) {
      ASSERT_EQ(actual(i, c), expected(i, c)) << "cell (" << i << ", " << c << ")";
    }
  }
}

class RegularSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    FillWithMarker(matrix, kMarker);
    SetRows(matrix, {{"2", "1", "3"}, {"1", "3", "4"}});
  }
  AugmentedMatrix matrix;
};

// Pivots 2 and 2.5; every cell of [identity | x | inverse] to the bit.
TEST_F(RegularSystem, ReducesToIdentitySolutionAndInverseExactly) {
  const Outcome run = Eliminate(matrix, 2);
  EXPECT_EQ(run.result, EliminationResult::Solved);
  EXPECT_TRUE(run.solved);
  EXPECT_EQ(run.determinant, Real6FromBytes(0x83, 0, 0, 0, 0, 0x20));  // 5
  const Real6 sixTenths = Real6FromBytes(0x80, 0x9A, 0x99, 0x99, 0x99, 0x19);
  const Real6 minusTwoTenths = Real6FromBytes(0x7E, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC);
  const Real6 fourTenths = Real6FromBytes(0x7F, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C);
  ExpectRows(matrix, {{kOne, kZero, kOne, sixTenths, minusTwoTenths},
                      {kZero, kOne, kOne, minusTwoTenths, fourTenths}});
}

TEST_F(RegularSystem, LeavesCellsOutsideTheUsedBlockAlone) {
  Eliminate(matrix, 2);
  for (int i = 1; i <= MaxRows; ++i) {
    for (int c = 1; c <= MaxColumns; ++c) {
      if (i <= 2 && c <= 5) continue;
      ASSERT_EQ(matrix(i, c), kMarker) << "cell (" << i << ", " << c << ")";
    }
  }
}

// After the reduction, A[1][2] (now 0) changed to 1: the next run starts from the reduced matrix.
TEST_F(RegularSystem, RunAfterTheReducedDataWasChangedSolvesTheChangedSystem) {
  Eliminate(matrix, 2);
  matrix(1, 2) = kOne;
  const Outcome run = Eliminate(matrix, 2);
  EXPECT_EQ(run.result, EliminationResult::Solved);
  EXPECT_EQ(run.determinant, kOne);
  ExpectRows(matrix, {{kOne, kZero, kZero, kOne, R("-1")}, {kZero, kOne, kOne, kZero, kOne}});
}

// The elimination written out plainly with the public operations, one cell at a time, as the
// reference for every kernel: the operation order (the row-j element first in every product, the
// pivot taken before the division), the stop at a zero pivot, the determinant's range, and an
// overflow that puts the matrix back as it was.
Outcome ReferenceElimination(int n, AugmentedMatrix& a) {
  const AugmentedMatrix before = a;
  const int width = 2 * n + 1;
  for (int j = 1; j <= n; ++j) {
    for (int c = n + 2; c <= width; ++c) a(j, c) = c == n + 1 + j ? kOne : kZero;
  }
  Outcome run{EliminationResult::Solved, kOne, true};
  bool determinantInRange = true;
  bool inRange = true;
  const auto keep = [&inRange](Real6Result r) {
    inRange = inRange && r.Ok();
    return r.value;
  };
  for (int j = 1; j <= n; ++j) {
    const Real6 pivot = a(j, j);
    if (Real6Compare(pivot, kZero) == Real6Order::Equal) {
      return {EliminationResult::ZeroPivot, run.determinant, false, j};
    }
    if (determinantInRange) {
      const Real6Result product = Real6Multiply(run.determinant, pivot);
      determinantInRange = product.Ok() && !product.value.IsZero();
      run.determinant = determinantInRange ? product.value : kZero;
    }
    for (int l = 1; l <= width; ++l) a(j, l) = keep(Real6Divide(a(j, l), pivot));
    for (int m = 1; m <= n; ++m) {
      if (m == j) continue;
      const Real6 factor = a(m, j);
      for (int c = 1; c <= width; ++c) {
        a(m, c) = keep(Real6Subtract(a(m, c), keep(Real6Multiply(a(j, c), factor))));
      }
    }
    if (!inRange) {
      a = before;
      return {EliminationResult::Overflow, run.determinant, false};
    }
  }
  if (!determinantInRange) run.result = EliminationResult::SolvedDeterminantOutOfRange;
  return run;
}

enum class SystemKind {
  Dominant,   // diagonally dominant: every pivot well away from zero, every operation rounds
  WideRange,  // magnitudes from 1E-30 to 1E30: some runs overflow, some values underflow
  ZeroPivot,  // one row starts with zeros up to its diagonal, so that its pivot is zero
};

struct SeededCase {
  int order;
  SystemKind kind;
  Real6Kernel kernel;
};

std::string CaseName(const SeededCase& c) {
  constexpr std::array kKindNames{"Dominant", "WideRange", "ZeroPivot"};
  return std::string(kKindNames[static_cast<std::size_t>(c.kind)]) + "Order" +
         std::to_string(c.order) + "_" + KernelName(c.kernel);
}

void PrintTo(const SeededCase& c, std::ostream* out) {
  *out << CaseName(c);
}

// A small linear congruential generator: the systems are the same on every run.
class SeededValues {
 public:
  explicit SeededValues(std::uint32_t seed) : state_(seed) {}
  std::int32_t Below(int range) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<std::int32_t>((state_ >> 8) % static_cast<std::uint32_t>(range));
  }

 private:
  std::uint32_t state_;
};

// Rows 1..n, columns 1..2n+1 of seeded fractions (the identity block's old contents included).
AugmentedMatrix SeededMatrix(int n, SystemKind kind, std::uint32_t seed) {
  constexpr int kNumeratorRange = 2001;  // -1000..1000
  constexpr int kDenominatorRange = 1000;
  constexpr int kPowerRange = 61;  // 10^-30..10^30
  SeededValues values(seed);
  AugmentedMatrix matrix;
  FillWithMarker(matrix, kMarker);
  for (int i = 1; i <= n; ++i) {
    for (int c = 1; c <= 2 * n + 1; ++c) {
      const int dominance = kind == SystemKind::Dominant && c == i ? 4 * n * kDenominatorRange : 0;
      const Real6 numerator =
          Real6FromInteger(values.Below(kNumeratorRange) - kNumeratorRange / 2 + dominance);
      Real6 value = Real6Divide(numerator, Real6FromInteger(kDenominatorRange +
                                                            values.Below(kDenominatorRange)))
                        .value;
      if (kind == SystemKind::WideRange) {
        value = Real6Scale(value, values.Below(kPowerRange) - kPowerRange / 2).value;
      }
      matrix(i, c) = value;
    }
  }
  if (kind == SystemKind::ZeroPivot) {
    const int row = 1 + values.Below(n);
    for (int c = 1; c <= row; ++c) matrix(row, c) = kZero;
  }
  return matrix;
}

class SeededSystem : public ::testing::TestWithParam<SeededCase> {};

// Every cell of the matrix, the determinant, the flag and the result as the reference has them.
TEST_P(SeededSystem, MatchesThePlainLoopToTheBit) {
  const SeededCase& c = GetParam();
  if (!Real6KernelAvailable(c.kernel)) GTEST_SKIP() << "this processor lacks the kernel";
  constexpr int kSeeds = 8;
  for (int seed = 0; seed < kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    AugmentedMatrix matrix =
        SeededMatrix(c.order, c.kind, static_cast<std::uint32_t>(12345 + 100 * c.order + seed));
    AugmentedMatrix expected = matrix;
    const Outcome want = ReferenceElimination(c.order, expected);
    const Outcome got = OutcomeOf(GaussJordan(static_cast<std::int8_t>(c.order), matrix, c.kernel));
    EXPECT_EQ(got.result, want.result);
    EXPECT_EQ(got.zeroPivotStep, want.zeroPivotStep);
    EXPECT_EQ(got.solved, want.solved);
    EXPECT_EQ(got.determinant, want.determinant);
    ASSERT_NO_FATAL_FAILURE(ExpectSameCells(matrix, expected));
  }
}

std::vector<SeededCase> EverySeededCase() {
  std::vector<SeededCase> cases;
  for (Real6Kernel kernel : kEveryKernel) {
    for (SystemKind kind : {SystemKind::Dominant, SystemKind::WideRange, SystemKind::ZeroPivot}) {
      for (int n = 2; n <= MaxRows; ++n) cases.push_back({n, kind, kernel});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Systems, SeededSystem, ::testing::ValuesIn(EverySeededCase()),
                         [](const auto& info) { return CaseName(info.param); });

// The wide-range systems reach each way out, so the comparison above covers them.
TEST(SeededSystemKinds, WideRangeSystemsOverflowAndZeroPivotSystemsStop) {
  int overflows = 0;
  int solved = 0;
  for (int n = 2; n <= MaxRows; ++n) {
    for (int seed = 0; seed < 8; ++seed) {
      const auto s = static_cast<std::uint32_t>(12345 + 100 * n + seed);
      AugmentedMatrix wide = SeededMatrix(n, SystemKind::WideRange, s);
      const EliminationResult result = ReferenceElimination(n, wide).result;
      overflows += result == EliminationResult::Overflow;
      solved += result != EliminationResult::Overflow && result != EliminationResult::ZeroPivot;
      AugmentedMatrix zero = SeededMatrix(n, SystemKind::ZeroPivot, s);
      EXPECT_EQ(ReferenceElimination(n, zero).result, EliminationResult::ZeroPivot);
    }
  }
  EXPECT_GT(overflows, 0);
  EXPECT_GT(solved, 0);
}

struct ZeroPivotCase {
  std::string name;
  std::vector<std::vector<std::string_view>> rows;  // n rows of n + 1 cells
  std::vector<std::vector<std::string_view>> after;
  std::string_view determinant;  // the product of the pivots before the zero one
  int step;                      // the step of the zero pivot
};

void PrintTo(const ZeroPivotCase& param, std::ostream* out) {
  *out << param.name;
}

class ZeroPivot : public ::testing::TestWithParam<ZeroPivotCase> {};

// The run stops at the zero pivot with the earlier passes done. A second run rewrites the
// identity block, meets pivots of 1 and factors of 0 before the same zero pivot, and so leaves
// columns 1..n+1 as they were.
TEST_P(ZeroPivot, StopsThereAndStopsThereAgain) {
  const ZeroPivotCase& param = GetParam();
  const int n = static_cast<int>(param.rows.size());
  AugmentedMatrix matrix;
  FillWithMarker(matrix, kMarker);
  SetRows(matrix, param.rows);
  std::vector<std::vector<Real6>> after;
  for (const auto& row : param.after) {
    after.emplace_back();
    for (std::string_view cell : row) after.back().push_back(R(cell));
  }
  const Outcome first = Eliminate(matrix, n);
  EXPECT_EQ(first.result, EliminationResult::ZeroPivot);
  EXPECT_EQ(first.zeroPivotStep, param.step);
  EXPECT_FALSE(first.solved);
  EXPECT_EQ(first.determinant, R(param.determinant));
  ExpectRows(matrix, after);

  const Outcome second = Eliminate(matrix, n);
  EXPECT_EQ(second.result, EliminationResult::ZeroPivot);
  EXPECT_FALSE(second.solved);
  EXPECT_EQ(second.determinant, kOne);
  for (auto& row : after) {
    for (int c = n + 2; c <= 2 * n + 1; ++c) row[static_cast<std::size_t>(c - 1)] = kZero;
  }
  for (int i = 1; i <= n; ++i)
    after[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(n + i)] = kOne;
  ExpectRows(matrix, after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroPivot,
    ::testing::Values(
        // Regular (determinant -1), but without row exchanges the first pivot ends it.
        ZeroPivotCase{"ZeroFirstPivot",
                      {{"0", "1", "2"}, {"1", "0", "3"}},
                      {{"0", "1", "2", "1", "0"}, {"1", "0", "3", "0", "1"}},
                      "1",
                      1},
        ZeroPivotCase{"Singular",
                      {{"1", "2", "3"}, {"2", "4", "6"}},
                      {{"1", "2", "3", "1", "0"}, {"0", "0", "0", "-2", "1"}},
                      "1",
                      2},
        ZeroPivotCase{"ZeroThirdPivot",
                      {{"2", "0", "0", "2"}, {"0", "4", "0", "4"}, {"0", "0", "0", "1"}},
                      {{"1", "0", "0", "1", "0.5", "0", "0"},
                       {"0", "1", "0", "1", "0", "0.25", "0"},
                       {"0", "0", "0", "1", "0", "0", "1"}},
                      "8",
                      3}),
    [](const auto& info) { return info.param.name; });

// Zero is every value whose exponent byte is 0, whatever the other bytes hold.
TEST(ZeroPivotTest, PivotWithZeroExponentAndOtherBitsSetIsZero) {
  AugmentedMatrix matrix;
  SetRows(matrix, {{"0", "1", "2"}, {"1", "0", "3"}});
  const Real6 strayZero = Real6FromBytes(0, 0x12, 0x34, 0x56, 0x78, 0x7F);
  matrix(1, 1) = strayZero;
  EXPECT_EQ(Eliminate(matrix, 2).result, EliminationResult::ZeroPivot);
  EXPECT_EQ(matrix(1, 1), strayZero);  // the first pass never ran: the bytes stay
}

struct OverflowCase {
  std::string name;
  std::vector<std::vector<std::string_view>> rows;
};

void PrintTo(const OverflowCase& param, std::ostream* out) {
  *out << param.name;
}

class RowOperationOverflow : public ::testing::TestWithParam<OverflowCase> {};

// The matrix is put back as it was before the run, the identity block's old contents included.
TEST_P(RowOperationOverflow, StopsAndRestoresTheMatrix) {
  const auto& rows = GetParam().rows;
  const int n = static_cast<int>(rows.size());
  AugmentedMatrix matrix;
  FillWithMarker(matrix, kMarker);
  SetRows(matrix, rows);
  const AugmentedMatrix before = matrix;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(std::string("attempt ") + std::to_string(attempt));
    const Outcome run = Eliminate(matrix, n);
    EXPECT_EQ(run.result, EliminationResult::Overflow);
    EXPECT_FALSE(run.solved);
    ExpectSameCells(matrix, before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowOperationOverflow,
    ::testing::Values(
        // 1E20 / 1E-20 in the division of row 1.
        OverflowCase{"Quotient", {{"1E-20", "1E20", "1"}, {"1", "1", "1"}}},
        // 1E38 x 1E10 while row 2 is cleared.
        OverflowCase{"Product", {{"1", "1E38", "1"}, {"1E10", "1", "1"}}},
        // 1E38 - (1.5E38 x -1).
        OverflowCase{"Difference", {{"1", "1.5E38", "1"}, {"-1", "1E38", "1"}}},
        // Pass 1 changes rows 1 and 3; the quotient of pass 2 overflows.
        OverflowCase{"InSecondPass",
                     {{"2", "0", "0", "1"}, {"0", "1E-20", "1E20", "1"}, {"1", "0", "1", "1"}}},
        // 1 / 3E-39 in the identity block of row 1.
        OverflowCase{"InIdentityBlock", {{"3E-39", "0", "0"}, {"0", "1", "1"}}}),
    [](const auto& info) { return info.param.name; });

struct DiagonalCase {
  std::string name;
  std::vector<std::string_view> diagonal;
  EliminationResult result;
};

void PrintTo(const DiagonalCase& param, std::ostream* out) {
  *out << param.name;
}

class DeterminantRange : public ::testing::TestWithParam<DiagonalCase> {};

// A diagonal system with B equal to the diagonal: x is all ones, the inverse holds 1/d; the range
// of the determinant decides only the result and the determinant.
TEST_P(DeterminantRange, EliminationSucceedsWhateverTheDeterminant) {
  const DiagonalCase& param = GetParam();
  const int n = static_cast<int>(param.diagonal.size());
  AugmentedMatrix matrix;
  Real6 product = kOne;
  for (int i = 1; i <= n; ++i) {
    const Real6 d = R(param.diagonal[static_cast<std::size_t>(i - 1)]);
    for (int c = 1; c <= n; ++c) matrix(i, c) = c == i ? d : kZero;
    matrix(i, n + 1) = d;
    product = Real6Multiply(product, d).value;
  }
  const Outcome run = Eliminate(matrix, n);
  EXPECT_EQ(run.result, param.result);
  EXPECT_TRUE(run.solved);
  EXPECT_EQ(run.determinant, param.result == EliminationResult::Solved ? product : kZero);
  for (int i = 1; i <= n; ++i) {
    const Real6 d = R(param.diagonal[static_cast<std::size_t>(i - 1)]);
    for (int c = 1; c <= n; ++c) {
      ASSERT_EQ(matrix(i, c), c == i ? kOne : kZero);
      ASSERT_EQ(matrix(i, n + 1 + c), c == i ? Real6Divide(kOne, d).value : kZero);
    }
    ASSERT_EQ(matrix(i, n + 1), kOne);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeterminantRange,
    ::testing::Values(DiagonalCase{"Overflow", std::vector<std::string_view>(20, "1E10"),
                                   EliminationResult::SolvedDeterminantOutOfRange},
                      DiagonalCase{"Underflow", std::vector<std::string_view>(20, "1E-10"),
                                   EliminationResult::SolvedDeterminantOutOfRange},
                      // Once out of range, later pivots that would bring the product back do not.
                      DiagonalCase{"StaysOutOfRange",
                                   {"1E20", "1E20", "1E-20", "1E-20"},
                                   EliminationResult::SolvedDeterminantOutOfRange},
                      DiagonalCase{"UnderflowStaysOutOfRange",
                                   {"1E-20", "1E-20", "1E20", "1E20"},
                                   EliminationResult::SolvedDeterminantOutOfRange},
                      DiagonalCase{"LargeInRange", {"1E19", "1E19"}, EliminationResult::Solved},
                      DiagonalCase{"SmallInRange", {"1E-19", "1E-19"}, EliminationResult::Solved}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gj::test
