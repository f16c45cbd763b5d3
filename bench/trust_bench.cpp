// The elimination's trust on order-20 systems of 11-digit decimals, in process: the digits of the
// solution judged against the system as held (the exact residual) and against the system as
// written (each token's exact gap to its Real6 added), beside GaussJordan/20 of the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numeric/real_parse.h"
#include "operands.h"
#include "solver/accuracy.h"
#include "solver/gauss_jordan.h"

namespace gj::bench {
namespace {

constexpr int kOrder = 20;
constexpr std::uint64_t kTrustSeed = 20270101;
constexpr long long kSmallestDigits = 10'000'000'000;  // 11 digits, the first not 0
constexpr long long kLargestDigits = 99'999'999'999;

// A system of "d.ddddddddddE+x" texts with random signs and the exponent x drawn from
// -spread..spread, the diagonal's exponent spread + 2 so that the pivots stay away from 0: the
// tokens, the Real6 system and the eliminated matrix.
struct TrustSystem {
  std::vector<DecimalToken> tokens;
  AugmentedMatrix system;
  RealTable solution;
  RealTable inverse;
  bool solved = false;
};

TrustSystem MakeTrustSystem(int spread) {
  std::mt19937_64 random(kTrustSeed);
  std::uniform_int_distribution<long long> digits(kSmallestDigits, kLargestDigits);
  std::uniform_int_distribution<int> exponent(-spread, spread);
  TrustSystem made;
  for (int k = 0; k < kOrder * kOrder + kOrder; ++k) {
    std::string text = SignedDecimalText(random, digits);
    const bool diagonal = k < kOrder * kOrder && k % (kOrder + 1) == 0;
    text.append("E").append(std::to_string(diagonal ? spread + 2 : exponent(random)));
    // Every text made here is a number that the reader accepts.
    made.tokens.push_back(ConvertNumber(text).value.exact);
    const int i = k < kOrder * kOrder ? k / kOrder + 1 : k - kOrder * kOrder + 1;
    const int c = k < kOrder * kOrder ? k % kOrder + 1 : kOrder + 1;
    made.system(i, c) = TextToReal(text).value;
  }
  const EliminationAnswer answer = SolveSystem(kOrder, made.system);
  made.solved = answer.elimination.Solved();
  made.solution = answer.solution;
  made.inverse = answer.inverse;
  return made;
}

void Trust(benchmark::State& state, int spread, bool asWritten) {
  const TrustSystem made = MakeTrustSystem(spread);
  if (!made.solved) return state.SkipWithError("the system was not solved");
  for (auto _ : state) {
    const Accuracy accuracy = SolutionAccuracy(
        made.system, kOrder, made.solution, made.inverse,
        asWritten ? std::span<const DecimalToken>(made.tokens) : std::span<const DecimalToken>());
    benchmark::DoNotOptimize(accuracy);
  }
}

void TrustAsHeld(benchmark::State& state) {
  Trust(state, 0, false);
}

// Every exponent 0: each token's gap in 64-bit digits and 128-bit integers.
void TrustAsWritten(benchmark::State& state) {
  Trust(state, 0, true);
}

// Exponents from 1E-30 to 1E+30: the tokens beyond 10^27 take their gaps in exact rationals.
void TrustAsWrittenSpread(benchmark::State& state) {
  constexpr int kSpread = 30;
  Trust(state, kSpread, true);
}

BENCHMARK(TrustAsHeld)->Arg(kOrder);
BENCHMARK(TrustAsWritten)->Arg(kOrder);
BENCHMARK(TrustAsWrittenSpread)->Arg(kOrder);

}  // namespace
}  // namespace gj::bench
