#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "bytes/ascii.h"
#include "numeric/number_text.h"
#include "numeric/real6_scale.h"

namespace gj {

namespace {

// Below this bound every times-ten and every digit addition of the accumulation is exact.
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << kSignificandBits;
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
constexpr std::uint64_t kChunkRoom = ((std::uint64_t{1} << kSignificandBits) - 1) / kChunkPower;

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
  return Real6Bits(Real6Pack(false, kReal6Bias - 1 + width, n << (kSignificandBits - width)));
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
    accumulator.rounded = ExactBits(integer);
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

// At most this many digits keep their integer below 2^40 (10^12 - 1 < 2^40).
constexpr int kExactDigits = 12;
constexpr int kLargestScale = 38;  // the largest power of ten that one scaling step takes

// The usual token in one pass: an optional sign, digits with at most one point among them, an
// optional exponent of one or two digits with its optional sign, and nothing after it. With at
// most twelve digits no step of the accumulation rounds, so the digits' integer scaled once is
// what the general reader below gives. Gives the value's 48-bit pattern; any other text, and any
// scaling that fails, is left to the general reader.
std::optional<std::uint64_t> UsualTextToReal(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  // Stepping over a sign without a branch: signs come in no order a predictor could learn.
  p += p != end && (*p == '+' || *p == '-') ? 1 : 0;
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
  if (digits == 0 || digits > kExactDigits) return std::nullopt;
  int scale = -fractionDigits;
  if (p != end) {
    if (*p != 'E' && *p != 'e') return std::nullopt;
    const std::optional<int> exponent = ShortExponent(p + 1, end);
    if (!exponent || *exponent < -kMaxExponentText || *exponent > kMaxExponentText) {
      return std::nullopt;
    }
    scale += *exponent;
  }
  // The general reader divides by 10^36 first below that, which rounds twice.
  if (scale < -kScaleStep || scale > kLargestScale) return std::nullopt;
  std::uint64_t bits = ExactBits(run.integer);
  if (scale != 0) {
    const detail::PackedResult scaled = detail::ScaleBits(bits, scale);
    if (scaled.word >> detail::kStatusShift != 0) return std::nullopt;
    bits = scaled.word;
  }
  if (negative && bits != 0) bits |= detail::kSignBit;
  return bits;
}

}  // namespace

RealConversion TextToReal(std::string_view text) {
  // The pattern comes back in a register; the conversion is built in place.
  if (const std::optional<std::uint64_t> usual = UsualTextToReal(text)) {
    return {Real6FromBits(*usual), 0, false};
  }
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
    const std::string_view rest = text.substr(i + 1);
    const std::optional<int> shortExponent = ShortExponent(rest.data(), rest.data() + rest.size());
    const IntegerConversion exponent =
        shortExponent ? IntegerConversion{*shortExponent, 0, false} : TextToInteger(rest);
    if (exponent.failed || exponent.value < -kMaxExponentText ||
        exponent.value > kMaxExponentText) {
      return Failure();
    }
    scale += exponent.value;
    i = text.size() - exponent.unconsumed;
  }

  std::uint64_t bits = accumulator.Bits();
  if (scale < -kScaleStep) {
    bits = detail::ScaleBits(bits, -kScaleStep).word;  // a division by 10^36 cannot fail
    scale += kScaleStep;
  }
  // Scaling by 10^0 multiplies by exactly 1, which changes nothing.
  if (scale != 0) {
    const detail::PackedResult scaled = detail::ScaleBits(bits, scale);
    if (scaled.word >> detail::kStatusShift != 0) return Failure();
    bits = scaled.word;
  }
  if (negative && bits != 0) bits |= detail::kSignBit;
  return {Real6FromBits(bits), text.size() - i, false};
}

}  // namespace gj
