// The elimination of order 2, 5, 10 and 20 beside the same algorithm in double: no pivoting,
// [A | B | I], every operation in the same order. Built without vectorisation, so the double
// version stays scalar as ours is.
#include <benchmark/benchmark.h>

#include <array>

#include "operands.h"
#include "solver/gauss_jordan.h"

namespace gj::bench {
namespace {

// The system of order n as Real6 cells.
AugmentedMatrix Real6System(const DoubleSystem& system, int n) {
  AugmentedMatrix matrix;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n + 1; ++j) matrix(i, j) = Real6FromDouble(system(i, j));
  }
  return matrix;
}

// Columns 1..n+1 of rows 1..n back to the system before the next elimination; both versions
// pay this.
template <typename Matrix>
void Restore(Matrix& matrix, const Matrix& system, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n + 1; ++j) matrix(i, j) = system(i, j);
  }
}

// The reference in double, step for step as the Real6 elimination; false at a zero pivot.
bool EliminateInDouble(int n, DoubleSystem& a, double& determinant) {
  const int width = 2 * n + 1;
  for (int j = 1; j <= n; ++j) {
    for (int c = n + 2; c <= width; ++c) a(j, c) = c == n + 1 + j ? 1.0 : 0.0;
  }
  determinant = 1.0;
  for (int j = 1; j <= n; ++j) {
    const double pivot = a(j, j);
    if (pivot == 0.0) return false;
    determinant = determinant * pivot;
    for (int l = 1; l <= width; ++l) a(j, l) = a(j, l) / pivot;
    for (int m = 1; m <= n; ++m) {
      if (m == j) continue;
      const double factor = a(m, j);
      for (int c = 1; c <= width; ++c) a(m, c) = a(m, c) - a(j, c) * factor;
    }
  }
  return true;
}

void EliminateInReal6(benchmark::State& state, Real6Kernel kernel) {
  const int n = static_cast<int>(state.range(0));
  const AugmentedMatrix system = Real6System(MakeSystem(MakeOperands(), n), n);
  AugmentedMatrix matrix = system;
  bool solved = true;
  for (auto _ : state) {
    Restore(matrix, system, n);
    const Elimination elimination = gj::GaussJordan(static_cast<std::int8_t>(n), matrix, kernel);
    benchmark::DoNotOptimize(elimination);
    solved = solved && elimination.Solved();
    benchmark::ClobberMemory();
  }
  if (!solved) state.SkipWithError("the system was not solved");
}

// The elimination as the program runs it, with the fastest kernel of this processor.
void GaussJordan(benchmark::State& state) {
  EliminateInReal6(state, Real6FastestKernel());
}

// The kernel of processors without AVX2 and FMA, for comparison.
void GaussJordanPortable(benchmark::State& state) {
  EliminateInReal6(state, Real6Kernel::Portable);
}

void DoubleGaussJordan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DoubleSystem system = MakeSystem(MakeOperands(), n);
  DoubleSystem matrix = system;
  double determinant = 0;
  bool solved = false;
  benchmark::DoNotOptimize(matrix.cells.data());
  for (auto _ : state) {
    Restore(matrix, system, n);
    solved = EliminateInDouble(n, matrix, determinant);
    benchmark::DoNotOptimize(determinant);
    benchmark::ClobberMemory();
  }
  if (!solved) state.SkipWithError("the system was not solved");
}

constexpr std::array kOrders = {2, 5, 10, 20};

void Orders(benchmark::internal::Benchmark* benchmark) {
  for (int n : kOrders) benchmark->Arg(n);
}

BENCHMARK(GaussJordan)->Apply(Orders);
BENCHMARK(GaussJordanPortable)->Apply(Orders);
BENCHMARK(DoubleGaussJordan)->Apply(Orders);

}  // namespace
}  // namespace gj::bench
