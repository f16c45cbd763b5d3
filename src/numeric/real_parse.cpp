#include <bit>
#include <cstdint>
#include <string_view>

#include "bytes/ascii.h"
#include "numeric/number_text.h"

namespace gj {

namespace {

// Below this bound every times-ten and every digit addition of the accumulation is exact.
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << kSignificandBits;
constexpr int kMaxExponentText = 63;  // the largest magnitude of the exponent after "E"
constexpr int kScaleStep = 36;        // the largest power that one first scaling step divides by

// The exact Real6 of an integer below 2^40.
Real6 Real6FromExact(std::uint64_t n) {
  if (n == 0) return {};
  const int bits = std::bit_width(n);
  return Real6Pack(false, kReal6Bias - 1 + bits, n << (kSignificandBits - bits));
}

// The digit accumulation: value := 10 x value + digit, each step rounded as Real6. While the value
// stays below 2^40 no step rounds, so it is kept as an integer and converted once.
// Real6 values are held as the 48-bit patterns of their bytes, which stay in registers.
struct DigitAccumulator {
  std::uint64_t integer = 0;  // the value while it is exact
  std::uint64_t rounded = 0;  // the value once it has left the exact range
  bool exact = true;

  Real6 Value() const { return exact ? Real6FromExact(integer) : Real6FromBits(rounded); }
};

// The rounded steps of one digit; false when they overflow.
bool AddRoundedDigit(std::uint64_t& value, int digit) {
  const Real6Result ten = Real6TimesTen(Real6FromBits(value));
  if (!ten.Ok()) return false;
  const Real6Result sum = Real6Add(ten.value, Real6FromInteger(digit));
  value = Real6Bits(sum.value);
  return sum.Ok();
}

// Accumulates the digits from position i on; gives the position after them, or npos when a step
// overflows.
std::size_t AccumulateDigits(std::string_view text, std::size_t i, DigitAccumulator& accumulator) {
  if (accumulator.exact) {
    std::uint64_t integer = accumulator.integer;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
      const std::uint64_t next = integer * 10 + static_cast<std::uint64_t>(text[i] - '0');
      if (next >= kExactLimit) break;
      integer = next;
    }
    accumulator.integer = integer;
    if (i == text.size() || !IsDecimalDigit(text[i])) return i;
    accumulator.rounded = Real6Bits(Real6FromExact(integer));
    accumulator.exact = false;
  }
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
    if (!AddRoundedDigit(accumulator.rounded, text[i] - '0')) return std::string_view::npos;
  }
  return i;
}

RealConversion Failure() {
  return {Real6{}, 0, true};
}

}  // namespace

RealConversion TextToReal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  DigitAccumulator accumulator;
  const std::size_t integerStart = i;
  i = AccumulateDigits(text, i, accumulator);
  if (i == std::string_view::npos) return Failure();
  const bool pointFollows = i < text.size() && text[i] == '.';
  if (i == integerStart && !pointFollows) return Failure();

  int scale = 0;
  if (pointFollows) {
    const std::size_t fractionStart = ++i;
    i = AccumulateDigits(text, i, accumulator);
    if (i == std::string_view::npos) return Failure();
    scale = -static_cast<int>(i - fractionStart);
  }

  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    const IntegerConversion exponent = TextToInteger(text.substr(i + 1));
    if (exponent.failed || exponent.value < -kMaxExponentText ||
        exponent.value > kMaxExponentText) {
      return Failure();
    }
    scale += exponent.value;
    i = text.size() - exponent.unconsumed;
  }

  Real6 value = accumulator.Value();
  if (scale < -kScaleStep) {
    value = Real6Scale(value, -kScaleStep).value;  // a division by 10^36 cannot fail
    scale += kScaleStep;
  }
  // Scaling by 10^0 multiplies by exactly 1, which changes nothing.
  if (scale != 0) {
    const Real6Result scaled = Real6Scale(value, scale);
    if (!scaled.Ok()) return Failure();
    value = scaled.value;
  }

  std::uint64_t bits = Real6Bits(value);
  if (negative && !value.IsZero()) bits |= std::uint64_t{1} << kSignShift;
  return {Real6FromBits(bits), text.size() - i, false};
}

}  // namespace gj
