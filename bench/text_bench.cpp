// Writing and reading number texts: WriteRealField beside snprintf and std::to_chars, TextToReal
// beside strtod and std::from_chars, all on the same values and texts.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "numeric/real_parse.h"
#include "numeric/real_text.h"
#include "operands.h"

namespace gj::bench {
namespace {

// Only WriteRealField is given this width; the snprintf and to_chars calls it is compared with
// take just the decimals.
constexpr std::int16_t kDefaultFieldWidth = 10;
constexpr std::int16_t kDefaultDecimals = 4;
// snprintf and to_chars with 10 decimals after the first digit: the same 11 digits as width 17.
constexpr int kScientificDecimals = 10;

constexpr std::size_t kTextRoom = 64;

// A target that keeps the last text written in place, with no allocation.
class BufferTarget : public TextTarget {
 public:
  void Write(std::string_view text) override {
    // length_ never exceeds the array's size, so the subtraction can't wrap. With 60 characters
    // held, a text of 10 is cut to 4, and later writes copy nothing until Clear.
    const std::size_t count = std::min(text.size(), chars_.size() - length_);
    std::copy_n(text.begin(), count, chars_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += count;
  }
  // The old characters stay and are overwritten. Without this call before each value, the texts
  // would pile up until the array is full and copying would stop.
  void Clear() { length_ = 0; }
  const char* Data() const { return chars_.data(); }

 private:
  std::array<char, kTextRoom> chars_{};
  std::size_t length_ = 0;
};

// The flags multiply the count by the iterations, divide by the time and invert the result, which
// gives the time per value. With 1000 values and 50 us per iteration, that is 50 ns.
benchmark::Counter PerOperation() {
  return benchmark::Counter(
      static_cast<double>(kOperandCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Call this after the timing loop, when state.iterations() is the full count. Both figures take
// one iteration to handle kOperandCount values.
void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperandCount));
  state.counters["per_op"] = PerOperation();
}

// Every value written into a field once per iteration.
void WriteAll(benchmark::State& state, std::int16_t width, std::int16_t decimals) {
  const Operands operands = MakeOperands();
  BufferTarget target;
  for (auto _ : state) {
    for (const Real6 value : operands.reals) {
      target.Clear();
      WriteRealField(target, value, width, decimals);
      // Handing out the pointer and then clobbering memory makes the compiler treat the characters
      // as read, so it can't drop the writes.
      benchmark::DoNotOptimize(target.Data());
      benchmark::ClobberMemory();
    }
  }
  Finish(state);
}

void SnprintfAll(benchmark::State& state, const char* format, int decimals) {
  const Operands operands = MakeOperands();
  std::array<char, kTextRoom> text{};
  for (auto _ : state) {
    for (const double value : operands.doubles) {
      // The format must hold ".*", which takes decimals as an int ahead of the value.
      std::snprintf(text.data(), text.size(), format, decimals, value);
      benchmark::DoNotOptimize(text.data());
      benchmark::ClobberMemory();
    }
  }
  Finish(state);
}

void ToCharsAll(benchmark::State& state, std::chars_format format, int decimals) {
  const Operands operands = MakeOperands();
  std::array<char, kTextRoom> text{};
  for (auto _ : state) {
    for (const double value : operands.doubles) {
      // to_chars adds no terminating null; the end of the text is known only from the returned
      // pointer.
      const auto end =
          std::to_chars(text.data(), text.data() + text.size(), value, format, decimals);
      benchmark::DoNotOptimize(end.ptr);
      benchmark::ClobberMemory();
    }
  }
  Finish(state);
}

void WriteRealFieldFloat(benchmark::State& state) {
  // The notation constant goes in the place of the decimals.
  WriteAll(state, kFullPrecisionWidth, kFloatingPointNotation);
}
void SnprintfScientific10(benchmark::State& state) {
  // 123.45678901 becomes 1.2345678901E+02; to_chars below writes the same digits with a small e.
  SnprintfAll(state, "%.*E", kScientificDecimals);
}
void ToCharsScientific10(benchmark::State& state) {
  ToCharsAll(state, std::chars_format::scientific, kScientificDecimals);
}

void WriteRealFieldFixed(benchmark::State& state) {
  WriteAll(state, kDefaultFieldWidth, kDefaultDecimals);
}
void SnprintfFixed4(benchmark::State& state) {
  SnprintfAll(state, "%.*f", kDefaultDecimals);
}
void ToCharsFixed4(benchmark::State& state) {
  ToCharsAll(state, std::chars_format::fixed, kDefaultDecimals);
}

// The texts are the data file's lines without their sign place: "1.2345678901E+02".
void TextToReal(benchmark::State& state) {
  const Operands operands = MakeOperands();
  for (auto _ : state) {
    for (const std::string& text : operands.texts) {
      // The qualifier is needed: inside this namespace the plain name finds the benchmark function
      // itself.
      RealConversion read = gj::TextToReal(text);
      benchmark::DoNotOptimize(read);
    }
  }
  Finish(state);
}

void Strtod(benchmark::State& state) {
  const Operands operands = MakeOperands();
  for (auto _ : state) {
    for (const std::string& text : operands.texts) {
      char* end = nullptr;
      // strtod gets no length and relies on the terminating null that c_str() provides.
      double value = std::strtod(text.c_str(), &end);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  Finish(state);
}

void FromChars(benchmark::State& state) {
  const Operands operands = MakeOperands();
  for (auto _ : state) {
    for (const std::string& text : operands.texts) {
      double value = 0;
      // from_chars leaves value untouched when it fails, hence the 0 set before each call. Unlike
      // strtod, it accepts no leading space or plus sign.
      const auto end = std::from_chars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end.ptr);
    }
  }
  Finish(state);
}

// Three groups, floating, fixed and reading, each with the project's own function first. The
// function's name becomes the benchmark's name, under which RatioReporter keeps its results, so
// renaming one changes that key.
BENCHMARK(WriteRealFieldFloat);
BENCHMARK(SnprintfScientific10);
BENCHMARK(ToCharsScientific10);
BENCHMARK(WriteRealFieldFixed);
BENCHMARK(SnprintfFixed4);
BENCHMARK(ToCharsFixed4);
BENCHMARK(TextToReal);
BENCHMARK(Strtod);
BENCHMARK(FromChars);

}  // namespace
}  // namespace gj::bench
