// The steps of an order-20 system of 12-digit decimals written out whole to /dev/null:
// `gaussjordan steps` on its data file, and in process through the commands' output buffer the
// exact steps (fractions of hundreds of digits, tens of megabytes of text), the same for the
// inverse, and the elimination's steps.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_buffer.h"
#include "app/steps_text.h"
#include "data/atomic_write.h"
#include "fixtures.h"
#include "numeric/real_parse.h"
#include "operands.h"

namespace gj::bench {
namespace {

constexpr int kOrder = 20;
constexpr std::uint64_t kStepsSeed = 20270101;
constexpr long long kSmallestDigits = 100'000'000'000;  // 12 digits, the first not 0
constexpr long long kLargestDigits = 999'999'999'999;

// n*n + n texts "d.ddddddddddd" with random signs; the same every run.
std::vector<std::string> DecimalTexts() {
  std::mt19937_64 random(kStepsSeed);
  std::uniform_int_distribution<long long> digits(kSmallestDigits, kLargestDigits);
  std::vector<std::string> texts;
  for (int k = 0; k < kOrder * kOrder + kOrder; ++k) {
    texts.push_back(SignedDecimalText(random, digits));
  }
  return texts;
}

// The commands' output buffer over /dev/null, which counts the bytes that pass.
class NullOutput final : public TextTarget {
 public:
  NullOutput() : fd_(open("/dev/null", O_WRONLY | O_CLOEXEC)), buffer_(fd_) {}
  ~NullOutput() override { close(fd_); }
  NullOutput(const NullOutput&) = delete;
  NullOutput& operator=(const NullOutput&) = delete;

  void Write(std::string_view text) override {
    bytes_ += text.size();
    buffer_.Write(text);
  }
  bool Flush() { return buffer_.Flush(); }
  // The bytes of one run, for the table.
  double Megabytes(std::size_t runs) const {
    return static_cast<double>(bytes_) / static_cast<double>(runs) / 1e6;
  }

 private:
  int fd_;
  OutputBuffer buffer_;
  std::size_t bytes_ = 0;
};

void ExactSteps(benchmark::State& state, StepsSide side) {
  std::vector<DecimalToken> tokens;
  for (const std::string& text : DecimalTexts()) {
    tokens.push_back(ExactDecimal(text).value_or(DecimalToken{}));
  }
  NullOutput output;
  for (auto _ : state) {
    WriteExactSteps(output, kOrder, tokens, side);
    if (!output.Flush()) return state.SkipWithError("/dev/null refused the text");
  }
  state.counters["MB"] = output.Megabytes(state.iterations());
}

void StepsExact(benchmark::State& state) {
  ExactSteps(state, StepsSide::Solution);
}

void StepsExactInverse(benchmark::State& state) {
  ExactSteps(state, StepsSide::Inverse);
}

void StepsElimination(benchmark::State& state) {
  AugmentedMatrix system;
  const std::vector<std::string> texts = DecimalTexts();
  for (int k = 0; k < kOrder * kOrder + kOrder; ++k) {
    const int i = k < kOrder * kOrder ? k / kOrder + 1 : k - kOrder * kOrder + 1;
    const int c = k < kOrder * kOrder ? k % kOrder + 1 : kOrder + 1;
    system(i, c) = TextToReal(texts[static_cast<std::size_t>(k)]).value;
  }
  NullOutput output;
  constexpr std::int16_t kFieldWidth = 10;
  constexpr std::int16_t kDecimals = 4;
  for (auto _ : state) {
    WriteEliminationSteps(output, kOrder, system, StepsSide::Solution, {kFieldWidth, kDecimals});
    if (!output.Flush()) return state.SkipWithError("/dev/null refused the text");
  }
  state.counters["MB"] = output.Megabytes(state.iterations());
}

// The program started on the system's data file, its output on /dev/null: the time of a run.
void StepsProgram(benchmark::State& state) {
  const ScratchDirectory directory;
  const std::string path = directory.Path() + "/steps.dat";
  std::string text = std::to_string(kOrder) + "\n";
  for (const std::string& value : DecimalTexts()) text.append(value).append("\n");
  if (!directory.Ok() || WriteFileSafely(path, text) != 0) {
    return state.SkipWithError("the data file could not be written");
  }
  for (auto _ : state) {
    const double seconds = RunProgram({GJ_PROGRAM_PATH, "steps", path});
    if (seconds < 0) return state.SkipWithError("the program did not end with 0");
    state.SetIterationTime(seconds);
  }
}

// A run takes a good part of a second on a slow machine; a few are enough.
constexpr int kProgramRuns = 5;

BENCHMARK(StepsProgram)->UseManualTime()->Iterations(kProgramRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(StepsExact)->Unit(benchmark::kMillisecond);
BENCHMARK(StepsExactInverse)->Unit(benchmark::kMillisecond);
BENCHMARK(StepsElimination)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gj::bench
