#include "numeric/real_parse.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "bytes/ascii.h"
#include "numeric/integer_text.h"
#include "numeric/real6.h"

namespace gj {

namespace {

// Below this bound every times-ten and every digit addition of the accumulation is exact.
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << Real6Format::kSignificandBits;
constexpr int kMaxExponentText = 63;  // the largest magnitude of the exponent after "E"
constexpr int kScaleStep = 36;        // the largest power that one first scaling step divides by

// Eight digits at a time: the characters as one little-endian word, every byte checked and the
// eight values combined in three multiplications (pairs, fours, eights).
constexpr std::size_t kChunkDigits = 8;
constexpr std::uint64_t kChunkPower = 100'000'000;
constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighNibbles = 0xF0 * kEveryByte;
constexpr std::uint64_t kZeros = '0' * kEveryByte;
constexpr std::uint64_t kAboveNine = 0x06 * kEveryByte;  // moves '0'..'9' to '6'..'?' and
                                                         // anything above '9' out of 0x30..0x3F
constexpr std::uint64_t kPairs = 0x00FF00FF00FF00FF;     // two digits' value in each 16 bits
constexpr std::uint64_t kFours = 0x0000FFFF0000FFFF;     // four digits' value in each 32 bits
constexpr std::uint64_t kEights = 0xFFFFFFFF;
// The largest exact value that still takes eight more digits below the exact limit.
constexpr std::uint64_t kChunkRoom = (kExactLimit - 1) / kChunkPower;

std::optional<std::uint64_t> EightDigits(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, kChunkDigits);
  if ((word & kHighNibbles) != kZeros || ((word + kAboveNine) & kHighNibbles) != kZeros) {
    return std::nullopt;
  }
  std::uint64_t v = word - kZeros;
  v = (v * 10 + (v >> 8)) & kPairs;
  v = (v * 100 + (v >> 16)) & kFours;
  return (v * 10000 + (v >> 32)) & kEights;
}

// A run of digits: where it ends and its integer (times ten plus the digit for each digit).
struct DigitRun {
  const char* end;
  std::uint64_t integer;
};

// The digits from p on, after those whose integer is `integer`, eight at a time where eight
// follow. Beyond 19 digits the integer wraps, which callers that keep fewer digits ignore.
[[gnu::always_inline]] inline DigitRun ReadDigits(const char* p, const char* end,
                                                  std::uint64_t integer) {
  while (std::endian::native == std::endian::little &&
         end - p >= static_cast<std::ptrdiff_t>(kChunkDigits)) {
    const std::optional<std::uint64_t> chunk = EightDigits(p);
    if (!chunk) break;
    integer = integer * kChunkPower + *chunk;
    p += kChunkDigits;
  }
  for (; p != end && IsDecimalDigit(*p); ++p) {
    integer = integer * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return {p, integer};
}

// The 48-bit pattern of the exact Real6 of an integer below 2^40. The reader works on patterns,
// which stay in registers, and makes a Real6 of the result only.
std::uint64_t ExactBits(std::uint64_t n) {
  if (n == 0) return 0;
  const int width = std::bit_width(n);
  return Real6Bits(Real6Pack(false, Real6Format::kBias - 1 + width,
                             n << (Real6Format::kSignificandBits - width)));
}

// The digit accumulation: value := 10 x value + digit, each step rounded as Real6. While the value
// stays below 2^40 no step rounds, so it is kept as an integer and converted once.
// Real6 values are held as the 48-bit patterns of their bytes, which stay in registers.
struct DigitAccumulator {
  std::uint64_t integer = 0;  // the value while it is exact
  std::uint64_t rounded = 0;  // the value once it has left the exact range
  bool exact = true;

  std::uint64_t Bits() const { return exact ? ExactBits(integer) : rounded; }
};

// The rounded steps of one digit; false when they overflow.
bool AddRoundedDigit(std::uint64_t& value, int digit) {
  const Real6Result ten = Real6TimesTen(Real6FromBits(value));
  if (!ten.Ok()) return false;
  const Real6Result sum = Real6Add(ten.value, Real6FromInteger(digit));
  value = Real6Bits(sum.value);
  return sum.Ok();
}

// A Real6 value of 2^40 or more is an integer; below 2^60 the rounded steps of a digit are
// worked in that integer (a step cannot overflow there).
constexpr std::uint64_t kIntegerStepLimit = std::uint64_t{1} << 60;

// x rounded to 40 significant bits, halfway up, as the rounding step does.
std::uint64_t RoundedToSignificand(std::uint64_t x) {
  const int drop = static_cast<int>(std::bit_width(x)) - Real6Format::kSignificandBits;
  if (drop <= 0) return x;
  return ((x + (std::uint64_t{1} << (drop - 1))) >> drop) << drop;
}

// AddRoundedDigit on a Real6 value held as its integer v (below 2^60): 10 v rounded, which
// times ten's frame holds exactly, then that plus the digit rounded. For a sum of w bits the
// addition's frame cuts the digit to a multiple of 2^(w - 48), and drops the frame's last bit where
// the sum grows to w + 1 bits; neither reaches the rounding. The sum is a multiple of the unit
// 2^(w - 40) plus at most 9: a cut (w > 48) leaves that below half a unit either way, and the sum
// grows only while the unit is below 9 (w < 44), where the dropped bit lies below 1 and is 0.
std::uint64_t IntegerDigitStep(std::uint64_t v, int digit) {
  return RoundedToSignificand(RoundedToSignificand(10 * v) + static_cast<std::uint64_t>(digit));
}

// The pattern of an integer Real6 value of 2^40 or more.
std::uint64_t IntegerBits(std::uint64_t v) {
  const auto width = static_cast<int>(std::bit_width(v));
  return Real6Bits(Real6Pack(false, Real6Format::kBias - 1 + width,
                             v >> (width - Real6Format::kSignificandBits)));
}

// Accumulates the digits from position i on; gives the position after them, or npos when a step
// overflows.
std::size_t AccumulateDigits(std::string_view text, std::size_t i, DigitAccumulator& accumulator) {
  if (accumulator.exact) {
    std::uint64_t integer = accumulator.integer;
    // Eight digits at once while they stay exact, then one by one.
    while (std::endian::native == std::endian::little && i + kChunkDigits <= text.size() &&
           integer <= kChunkRoom) {
      const std::optional<std::uint64_t> chunk = EightDigits(text.data() + i);
      if (!chunk || integer * kChunkPower + *chunk >= kExactLimit) break;
      integer = integer * kChunkPower + *chunk;
      i += kChunkDigits;
    }
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
      const std::uint64_t next = integer * 10 + static_cast<std::uint64_t>(text[i] - '0');
      if (next >= kExactLimit) break;
      integer = next;
    }
    accumulator.integer = integer;
    if (i == text.size() || !IsDecimalDigit(text[i])) return i;
    // The rounded steps in the integer while it stays below the limit.
    for (; i < text.size() && IsDecimalDigit(text[i]) && integer < kIntegerStepLimit; ++i) {
      integer = IntegerDigitStep(integer, text[i] - '0');
    }
    accumulator.rounded = integer < (std::uint64_t{1} << Real6Format::kSignificandBits)
                              ? ExactBits(integer)
                              : IntegerBits(integer);
    accumulator.exact = false;
  }
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
    if (!AddRoundedDigit(accumulator.rounded, text[i] - '0')) return std::string_view::npos;
  }
  return i;
}

RealConversion Failure(ConversionStatus status) {
  return {Real6{}, 0, status};
}

// The usual exponent from p to end, a sign and one or two digits that end the text, read
// without the general integer reader (which gives the same value for it).
std::optional<int> ShortExponent(const char* p, const char* end) {
  const bool negative = p != end && *p == '-';
  // Stepping over a sign without a branch: signs come in no order a predictor could learn.
  p += p != end && (*p == '+' || *p == '-') ? 1 : 0;
  const std::ptrdiff_t digits = end - p;
  if (digits < 1 || digits > 2 || !IsDecimalDigit(p[0]) || !IsDecimalDigit(end[-1])) {
    return std::nullopt;
  }
  const int value = digits == 1 ? p[0] - '0' : 10 * (p[0] - '0') + (p[1] - '0');
  return negative ? -value : value;
}

// The exponent after "E": the usual short form at once, any other text through the integer
// reader; beyond -63..63 it is refused.
IntegerConversion ExponentText(std::string_view rest) {
  const std::optional<int> usual = ShortExponent(rest.data(), rest.data() + rest.size());
  IntegerConversion exponent = usual ? IntegerConversion{*usual, 0} : TextToInteger(rest);
  if (!exponent.Failed() &&
      (exponent.value < -kMaxExponentText || exponent.value > kMaxExponentText)) {
    exponent.status = ConversionStatus::BeyondRange;
  }
  return exponent;
}

// The accumulated value's pattern times 10^t, for t from -74 to 38: below -36 a division by
// 10^36 comes first (it cannot fail), which rounds once more. Scaling by 10^0 would multiply by
// exactly 1. Nothing when the scaling fails. The values stay 48-bit patterns (Real6Bits), which
// the compilers keep in registers.
[[gnu::always_inline]] inline std::optional<std::uint64_t> ScaleInTwoSteps(std::uint64_t bits,
                                                                           int t) {
  if (t < -kScaleStep) {
    bits = Real6Bits(Real6Scale(Real6FromBits(bits), -kScaleStep).value);
    t += kScaleStep;
  }
  if (t == 0) return bits;
  const Real6Result scaled = Real6Scale(Real6FromBits(bits), t);
  if (!scaled.Ok()) return std::nullopt;
  return Real6Bits(scaled.value);
}

// The sign, on a value that is not zero: "-0" reads as 0.
std::uint64_t WithSign(std::uint64_t bits, bool negative) {
  return negative && bits != 0 ? bits | Real6Format::kSignBit : bits;
}

// At most this many digits keep their integer below 2^40 (10^12 - 1 < 2^40).
constexpr int kExactDigits = 12;

// At most this many digits keep every step of the accumulation below 2^60 (10^18 < 2^60).
constexpr int kWordDigits = 19;

// The accumulation of the digits from p to end (a point among them skipped), at most
// kWordDigits of them: exact while below 2^40, then the rounded steps in the integer.
std::uint64_t AccumulatedBits(const char* p, const char* end) {
  std::uint64_t integer = 0;
  for (; p != end; ++p) {
    if (*p == '.') continue;
    const std::uint64_t next = integer * 10 + static_cast<std::uint64_t>(*p - '0');
    if (next >= kExactLimit) break;
    integer = next;
  }
  if (p == end) return ExactBits(integer);
  for (; p != end; ++p) {
    if (*p != '.') integer = IntegerDigitStep(integer, *p - '0');
  }
  return IntegerBits(integer);
}

// The usual token in one pass: an optional sign, digits with at most one point among them, an
// optional exponent of one or two digits with its optional sign, and nothing after it. With at
// most twelve digits no step of the accumulation rounds, so the digits' integer scaled once is
// what the general reader gives; up to 19 the accumulation's steps are taken in an integer, and
// the scaling is the same. Any other text, and any scaling that fails, is left to the general
// reader.
std::optional<std::uint64_t> UsualTextToReal(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  // Stepping over a sign without a branch: signs come in no order a predictor could learn.
  p += p != end && (*p == '+' || *p == '-') ? 1 : 0;
  const char* const mantissaStart = p;
  DigitRun run = ReadDigits(p, end, 0);
  int digits = static_cast<int>(run.end - p);
  int fractionDigits = 0;
  p = run.end;
  if (p != end && *p == '.') {
    ++p;
    run = ReadDigits(p, end, run.integer);
    fractionDigits = static_cast<int>(run.end - p);
    digits += fractionDigits;
    p = run.end;
  }
  if (digits == 0 || digits > kWordDigits) return std::nullopt;
  const char* const mantissaEnd = p;
  int scale = -fractionDigits;
  if (p != end) {
    if (*p != 'E' && *p != 'e') return std::nullopt;
    const std::optional<int> exponent = ShortExponent(p + 1, end);
    if (!exponent || *exponent < -kMaxExponentText || *exponent > kMaxExponentText) {
      return std::nullopt;
    }
    scale += *exponent;
  }
  // Below 10^-36 the two steps of the general reader are left to it.
  if (scale < -kScaleStep) return std::nullopt;
  std::uint64_t bits =
      digits <= kExactDigits ? ExactBits(run.integer) : AccumulatedBits(mantissaStart, mantissaEnd);
  if (scale != 0) {
    const Real6Result scaled = Real6Scale(Real6FromBits(bits), scale);
    if (!scaled.Ok()) return std::nullopt;
    bits = Real6Bits(scaled.value);
  }
  return WithSign(bits, negative);
}

// The digits and the point of a general token, accumulated with every rounding step.
struct Mantissa {
  DigitAccumulator accumulator;
  int scale = 0;         // minus the number of fraction digits
  std::size_t next = 0;  // the position after the mantissa
  ConversionStatus status = ConversionStatus::Ok;
};

Mantissa RefusedMantissa(ConversionStatus status) {
  Mantissa m;
  m.status = status;
  return m;
}

Mantissa ReadMantissa(std::string_view text, std::size_t i) {
  Mantissa m;
  const std::size_t integerStart = i;
  i = AccumulateDigits(text, i, m.accumulator);
  if (i == std::string_view::npos) return RefusedMantissa(ConversionStatus::TooManyDigits);
  const bool pointFollows = i < text.size() && text[i] == '.';
  if (i == integerStart && !pointFollows) return RefusedMantissa(ConversionStatus::NotANumber);
  if (pointFollows) {
    const std::size_t fractionStart = ++i;
    i = AccumulateDigits(text, i, m.accumulator);
    if (i == std::string_view::npos) return RefusedMantissa(ConversionStatus::TooManyDigits);
    m.scale = -static_cast<int>(i - fractionStart);
  }
  m.next = i;
  return m;
}

}  // namespace

RealConversion TextToReal(std::string_view text) {
  // The pattern comes back in a register; the conversion is built in place.
  if (const std::optional<std::uint64_t> usual = UsualTextToReal(text)) {
    return {Real6FromBits(*usual)};
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  Mantissa mantissa = ReadMantissa(text, i);
  if (mantissa.status != ConversionStatus::Ok) return Failure(mantissa.status);
  i = mantissa.next;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    const IntegerConversion exponent = ExponentText(text.substr(i + 1));
    if (exponent.Failed()) return Failure(exponent.status);
    mantissa.scale += exponent.value;
    i = text.size() - exponent.unconsumed;
  }
  const std::optional<std::uint64_t> scaled =
      ScaleInTwoSteps(mantissa.accumulator.Bits(), mantissa.scale);
  if (!scaled) return Failure(ConversionStatus::BeyondRange);
  return {Real6FromBits(WithSign(*scaled, negative)), text.size() - i};
}

}  // namespace gj
