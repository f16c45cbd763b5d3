// Throughput of the Real6 operations over arrays, beside the same operation on double and on
// __float128 (the compiler's software float). This file is built without vectorisation, so the
// double loops stay scalar.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "operands.h"

namespace gj::bench {
namespace {

// Time per element, shown in the table beside the rate.
benchmark::Counter PerOperation() {
  // The rate is kOperandCount times the iterations over the elapsed time, and kInvert turns it
  // into time per element: an iteration of 2048 ns over 1024 elements shows 2 ns.
  return benchmark::Counter(
      static_cast<double>(kOperandCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// out[i] = operation(a[i], b[i]) over the whole pool, once per iteration.
template <typename Value, typename Operation>
void BinaryOverArrays(benchmark::State& state, const std::array<Value, kOperandCount>& pool,
                      Operation operation) {
  // The rotated copy is made before timing starts, so that the timed loop reads both operands at
  // the same i and pays for no modulo. second[0] is pool[517] and second[507] is pool[0].
  std::array<Value, kOperandCount> second{};
  for (std::size_t i = 0; i < kOperandCount; ++i) second[i] = pool[SecondIndex(i)];
  using Result = decltype(operation(pool[0], second[0]));
  std::array<Result, kOperandCount> out{};
  // Once the addresses have escaped, the compiler must assume that ClobberMemory can change the
  // inputs, so it cannot compute the results once and reuse them in later iterations.
  benchmark::DoNotOptimize(pool.data());
  benchmark::DoNotOptimize(second.data());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperandCount; ++i) out[i] = operation(pool[i], second[i]);
    // Nothing here reads the results; the escaped address and the clobber make the stores count as
    // used, or the loop could be removed.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperandCount));
  state.counters["per_op"] = PerOperation();
}

// The operation also receives the index i, from which it can derive a varying second argument, as
// Real6Scale does; Real6TimesTen ignores it.
template <typename Value, typename Operation>
void UnaryOverArrays(benchmark::State& state, const std::array<Value, kOperandCount>& pool,
                     Operation operation) {
  using Result = decltype(operation(pool[0], std::size_t{0}));
  std::array<Result, kOperandCount> out{};
  benchmark::DoNotOptimize(pool.data());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperandCount; ++i) out[i] = operation(pool[i], i);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperandCount));
  state.counters["per_op"] = PerOperation();
}

// MakeOperands() runs before the timed loop, and its temporary lives until the call returns, so
// the reference to reals stays valid. The gj:: qualifier names the operation rather than this
// benchmark of the same name.
void Real6Add(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().reals,
                   [](Real6 a, Real6 b) { return gj::Real6Add(a, b); });
}
void DoubleAdd(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().doubles, [](double a, double b) { return a + b; });
}
void Float128Add(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().quads, [](Quad a, Quad b) { return a + b; });
}

void Real6Subtract(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().reals,
                   [](Real6 a, Real6 b) { return gj::Real6Subtract(a, b); });
}
void DoubleSubtract(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().doubles, [](double a, double b) { return a - b; });
}
void Float128Subtract(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().quads, [](Quad a, Quad b) { return a - b; });
}

void Real6Multiply(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().reals,
                   [](Real6 a, Real6 b) { return gj::Real6Multiply(a, b); });
}
void DoubleMultiply(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().doubles, [](double a, double b) { return a * b; });
}
void Float128Multiply(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().quads, [](Quad a, Quad b) { return a * b; });
}

// No divisor is zero, since the pool's magnitudes start near 1E-6.
void Real6Divide(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().reals,
                   [](Real6 a, Real6 b) { return gj::Real6Divide(a, b); });
}
void DoubleDivide(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().doubles, [](double a, double b) { return a / b; });
}
void Float128Divide(benchmark::State& state) {
  BinaryOverArrays(state, MakeOperands().quads, [](Quad a, Quad b) { return a / b; });
}

void Real6TimesTen(benchmark::State& state) {
  UnaryOverArrays(state, MakeOperands().reals,
                  [](Real6 a, std::size_t) { return gj::Real6TimesTen(a); });
}

// Scales by every power from 1E-30 to 1E30 in turn, which keeps the pool's values in range.
void Real6Scale(benchmark::State& state) {
  constexpr int kLargestScale = 30;
  constexpr int kScaleSpan = 2 * kLargestScale + 1;
  UnaryOverArrays(state, MakeOperands().reals, [](Real6 a, std::size_t i) {
    // i % 61 runs from 0 to 60, so the scale goes from -30 at i = 0 to 30 at i = 60 and is back at
    // -30 for i = 61.
    return gj::Real6Scale(a, static_cast<int>(i % kScaleSpan) - kLargestScale);
  });
}

// The function names become the benchmark names that ratio_report.cpp looks up as text, so a
// rename on one side only drops the comparison without a message.
BENCHMARK(Real6Add);
BENCHMARK(DoubleAdd);
BENCHMARK(Float128Add);
BENCHMARK(Real6Subtract);
BENCHMARK(DoubleSubtract);
BENCHMARK(Float128Subtract);
BENCHMARK(Real6Multiply);
BENCHMARK(DoubleMultiply);
BENCHMARK(Float128Multiply);
BENCHMARK(Real6Divide);
BENCHMARK(DoubleDivide);
BENCHMARK(Float128Divide);
BENCHMARK(Real6TimesTen);
BENCHMARK(Real6Scale);

}  // namespace
}  // namespace gj::bench
