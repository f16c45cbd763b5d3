// The exact solver on order-20 systems of 11-digit and of 19-digit decimals, in process, beside the
// Real6 elimination of the same order (GaussJordan/20 in solver_bench.cpp) in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "operands.h"
#include "solver/exact_solver.h"

namespace gj::bench {
namespace {

constexpr int kOrder = 20;
constexpr std::uint64_t kExactSeed = 20240602;
constexpr long long kSmallestDigits = 10'000'000'000;  // 11 digits, the first not 0
constexpr long long kLargestDigits = 99'999'999'999;

// n*n + n texts "d.ddddddddddE+x" with random signs and the exponent x drawn from
// -spread..spread; the same every run.
std::vector<DecimalToken> DecimalSystem(int spread) {
  std::mt19937_64 random(kExactSeed);
  std::uniform_int_distribution<long long> digits(kSmallestDigits, kLargestDigits);
  std::uniform_int_distribution<int> exponent(-spread, spread);
  std::vector<DecimalToken> tokens;
  for (int k = 0; k < kOrder * kOrder + kOrder; ++k) {
    std::string text = SignedDecimalText(random, digits);
    text.append("E").append(std::to_string(exponent(random)));
    tokens.push_back(ConvertNumber(text).value.exact);
  }
  return tokens;
}

// n*n + n values as NumPy's savetxt writes them ("%.18e": 19 significant digits), magnitudes
// spread evenly in logarithm from 1E-2 to 1E+1, random signs; the same every run.
std::vector<DecimalToken> SavetxtSystem() {
  std::mt19937_64 random(kExactSeed);
  std::uniform_real_distribution<double> exponent(-2.0, 1.0);
  std::vector<DecimalToken> tokens;
  for (int k = 0; k < kOrder * kOrder + kOrder; ++k) {
    const double value = std::pow(10.0, exponent(random)) * ((random() & 1) != 0 ? -1 : 1);
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%.18e", value);
    tokens.push_back(ExactDecimal(text.data()).value_or(DecimalToken{}));
  }
  return tokens;
}

void SolveSystem(benchmark::State& state, const std::vector<DecimalToken>& system,
                 ExactRequest request) {
  ExactSolver solver;
  ExactOutcome outcome = ExactOutcome::Invalid;
  for (auto _ : state) {
    const ExactSolution solution = solver.Solve(kOrder, system, request);
    outcome = solution.outcome;
    benchmark::DoNotOptimize(solution.solution.data());
  }
  if (outcome != ExactOutcome::Regular) state.SkipWithError("the system was not regular");
}

void Solve(benchmark::State& state, int spread, ExactRequest request) {
  SolveSystem(state, DecimalSystem(spread), request);
}

// Values of one magnitude (every exponent 0).
void ExactSolve(benchmark::State& state) {
  Solve(state, 0, {});
}

// Exponents spread from 1E-30 to 1E+30.
void ExactSolveSpread(benchmark::State& state) {
  constexpr int kSpread = 30;
  Solve(state, kSpread, {});
}

// 19-digit values as NumPy's savetxt writes them.
void ExactSolveSavetxt(benchmark::State& state) {
  SolveSystem(state, SavetxtSystem(), {});
}

// The same of one magnitude with the inverse, as the elimination gives it too: det, x and the
// inverse as rounding them needs, without lowest terms.
void ExactSolveAndInverse(benchmark::State& state) {
  Solve(state, 0, {true, true, false, true});
}

// The same in lowest terms, as --fraction shows them.
void ExactSolveAndInverseLowestTerms(benchmark::State& state) {
  Solve(state, 0, {true, true, true, true});
}

BENCHMARK(ExactSolve)->Arg(kOrder);
BENCHMARK(ExactSolveSavetxt)->Arg(kOrder);
BENCHMARK(ExactSolveSpread)->Arg(kOrder);
BENCHMARK(ExactSolveAndInverse)->Arg(kOrder);
BENCHMARK(ExactSolveAndInverseLowestTerms)->Arg(kOrder);

}  // namespace
}  // namespace gj::bench
