#include "numeric/real_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "numeric/real6.h"
#include "numeric/wide_integer.h"
#include "numeric/word_powers.h"
#include "text/text_field.h"

namespace gj {

namespace {

constexpr int kDigitCount = 12;
constexpr int kMaxKeptDigits = kDigitCount - 1;
constexpr int kMaxCode = 11;
// The decimal exponent estimate: (e - 128) x 77/256 + 5/256, rounded down; 77/256 is close to
// the decimal logarithm of 2.
constexpr int kLog2Numerator = 77;
constexpr int kLog2Shift = 8;
constexpr int kEstimateOffset = 5;
constexpr int kEstimateFloor = -38;  // an estimate of -39 would need 10^39, beyond the table
// Floating-point notation: sign place, point, "E", exponent sign and two exponent digits.
constexpr int kFloatingWidthExtra = 6;
constexpr int kFloatingMinCode = -2;
// 10^11 = 5^11 x 2^11: the twelve digits of y are floor(significand x 5^11 / 2^(fractionBits-11)).
constexpr std::uint64_t kFivePower = 48828125;  // 5^11
constexpr int kTwoPower = 11;
constexpr int kLargestYExponent = 3;                     // y below 10 is below 2^4
constexpr std::uint64_t kLeadingUnit = 100'000'000'000;  // 10^11: d0 = 1, the rest 0

constexpr std::array<std::uint64_t, kDigitCount + 1> kPowersOfTen =
    WordPowers<10, kDigitCount + 1>();

// "00" "01" ... "99": two digits written with one copy.
constexpr std::size_t kPairCount = 100;
constexpr std::array<char, 2 * kPairCount> kDigitPairs = [] {
  std::array<char, 2 * kPairCount> pairs{};
  for (std::size_t n = 0; n < kPairCount; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// The twelve digits d0..d11 as one integer d0d1...d11 (0 for zero), with the exponent E.
struct ScaledDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// The steps of DecimalDigits on the 48-bit pattern of the bytes (Real6Bits), which the compilers
// keep in registers: a Real6 handed on by value is taken apart byte by byte.
ScaledDigits ScaleToDigits(std::uint64_t value) {
  using F = Real6Format;
  if ((value & F::kExponentField) == 0) return {};
  const std::uint64_t magnitude = value & ~F::kSignBit;
  const int binaryExponent = static_cast<int>(magnitude & F::kExponentField) - (F::kBias - 1);
  // C++20 shifts negative values arithmetically, which rounds the estimate down.
  int exponent = (binaryExponent * kLog2Numerator + kEstimateOffset) >> kLog2Shift;
  exponent = std::max(exponent, kEstimateFloor);
  // For every non-zero value the scaled y stays well inside the range: these steps cannot fail.
  std::uint64_t y = Real6Bits(Real6Scale(Real6FromBits(magnitude), -exponent).value);
  if (static_cast<int>(y & F::kExponentField) < F::kBias) {
    y = Real6Bits(Real6TimesTen(Real6FromBits(y)).value);
    --exponent;
  }
  // y = significand / 2^fractionBits with y in [1, 10); floor(y x 10^11) holds exactly the digits
  // of its expansion that repeated multiplication of the fraction by ten would give.
  const int fractionBits =
      (F::kSignificandBits - 1) - (static_cast<int>(y & F::kExponentField) - F::kBias);
  const std::uint64_t significand = detail::SignificandOf(y);
  const Uint128 product = Uint128{significand} * kFivePower;
  // The product has up to 66 bits, the shift is 25 to 28: a fixed 128-bit shift by 25 first, then
  // the rest in 64 bits.
  constexpr int kLeastShift = (F::kSignificandBits - 1) - kLargestYExponent - kTwoPower;
  const auto high = static_cast<std::uint64_t>(product >> kLeastShift);
  return {high >> (fractionBits - kTwoPower - kLeastShift), exponent};
}

// Division by 10^k of a value below 2^41 as a multiplication by a rounded-up reciprocal: with
// shift 41 + bit_width(10^k) and multiplier ceil(2^shift / 10^k) the quotient is exact over the
// whole range (the error of the multiplier stays below one part in 2^41 of a unit).
constexpr int kDividendBits = 41;
struct Reciprocal {
  std::uint64_t multiplier = 0;
  int shift = 0;
};
constexpr std::array<Reciprocal, kDigitCount + 1> kReciprocals = [] {
  std::array<Reciprocal, kDigitCount + 1> table{};
  for (std::size_t k = 0; k < table.size(); ++k) {
    const std::uint64_t d = kPowersOfTen[k];
    const int shift = kDividendBits + std::bit_width(d);
    const Uint128 scaled = Uint128{1} << shift;
    table[k] = {static_cast<std::uint64_t>((scaled + d - 1) / d), shift};
  }
  return table;
}();

std::uint64_t DivideByPowerOfTen(std::uint64_t x, int k) {
  const Reciprocal r = kReciprocals[static_cast<std::size_t>(k)];
  return static_cast<std::uint64_t>((Uint128{x} * r.multiplier) >> r.shift);
}

// Rounds half up to p digits (p <= 11), decided by digit p alone: adding 5 at position p cannot
// carry out of it unless that digit is 5 or more, since the positions after it gain nothing.
// Every later position becomes 0; a carry past d0 leaves the single digit 1.
ScaledDigits RoundDigits(ScaledDigits s, int p) {
  if (p < 0) return {0, s.exponent};
  const std::uint64_t rounded =
      DivideByPowerOfTen(s.digits + 5 * kPowersOfTen[kMaxKeptDigits - p], kDigitCount - p);
  if (rounded == kPowersOfTen[p]) return {kLeadingUnit, s.exponent + 1};
  return {rounded * kPowersOfTen[kDigitCount - p], s.exponent};
}

// Writes the twelve digit characters of a value below 10^12 at out, two at a time: three groups
// of four digits, each split into its two pairs by a multiplication (q x 5243 / 2^19 is q / 100
// for every q below 10^4).
void PutDigits(std::uint64_t digits, char* out) {
  constexpr std::uint64_t kGroup = 10'000;
  constexpr std::uint64_t kHundredth = 5243;
  constexpr int kHundredthShift = 19;
  const std::uint64_t high = digits / (kGroup * kGroup);
  const std::uint64_t rest = digits - high * (kGroup * kGroup);
  const std::uint64_t middle = rest / kGroup;
  const std::array<std::uint64_t, 3> groups = {high, middle, rest - middle * kGroup};
  for (const std::uint64_t group : groups) {
    const std::uint64_t first = (group * kHundredth) >> kHundredthShift;
    std::memcpy(out, &kDigitPairs[2 * first], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (group - first * kPairCount)], 2);
    out += 4;
  }
}

std::array<char, kDigitCount> DigitChars(std::uint64_t digits) {
  std::array<char, kDigitCount> chars;
  PutDigits(digits, chars.data());
  return chars;
}

// The digit characters by position, '0' outside 0..11, for fixed notation: its integer part
// (positions 0..E) and its decimals (positions E+1..E+decimals, from -38 up to 49) are two runs of
// it. A run of up to kRunCopy characters goes out as one copy of that size, so the window
// reaches kRunCopy characters past the last position that a run can start at.
constexpr int kRunCopy = 16;
constexpr int kWindowBefore = 40;
constexpr int kLastRunStart = kMaxPowerOfTen + 1;
constexpr int kWindowSize = kWindowBefore + kLastRunStart + kRunCopy;

struct DigitWindow {
  std::array<char, kWindowSize> chars;

  explicit DigitWindow(std::uint64_t digits) {
    chars.fill('0');
    PutDigits(digits, chars.data() + kWindowBefore);
  }
  const char* At(int position) const { return chars.data() + kWindowBefore + position; }
};

// Copies a run of count characters to out, as one fixed-size copy where it is short and the
// buffer, which ends at limit, has the room.
char* PutRun(char* out, const char* limit, const char* from, int count) {
  if (count <= kRunCopy && limit - out >= kRunCopy) {
    std::memcpy(out, from, kRunCopy);
  } else {
    std::memcpy(out, from, static_cast<std::size_t>(count));
  }
  return out + count;
}

// Floating-point notation writes this many characters from the text's start (sign place, point
// and all twelve digits), also when the text itself is shorter.
constexpr std::size_t kFloatingWriteSpan = 2 + kDigitCount;
static_assert(sizeof(NumberText::chars) >= kFloatingWriteSpan);

// The layout of one text: the rounded digits and how they are shown.
struct Layout {
  ScaledDigits rounded;
  bool negative = false;
  bool fixed = false;
  int decimals = 0;  // fixed notation
  int digits = 0;    // floating-point notation
};

Layout MakeLayout(std::uint64_t value, std::int16_t code) {
  const int clamped = std::clamp<int>(code, -kMaxCode, kMaxCode);
  const bool fixed = clamped >= 0;
  const ScaledDigits s = ScaleToDigits(value);
  const int p = std::min(fixed ? clamped + s.exponent + 1 : -clamped, kMaxKeptDigits);
  Layout layout{RoundDigits(s, p), (value & Real6Format::kSignBit) != 0, fixed, 0, 0};
  if (fixed) {
    layout.decimals = clamped;
  } else {
    layout.digits = p;
  }
  return layout;
}

// The length of fixed notation: the sign, the integer part ("0" below 10^0) and the point with
// the decimals.
std::size_t FixedLength(bool negative, int exponent, int decimals) {
  const int integerDigits = exponent < 0 ? 1 : exponent + 1;
  const int fraction = decimals > 0 ? decimals + 1 : 0;
  return static_cast<std::size_t>((negative ? 1 : 0) + integerDigits + fraction);
}

std::size_t FloatingLength(int digits) {
  return static_cast<std::size_t>(digits + kFloatingWidthExtra);
}

std::size_t TextLength(const Layout& layout) {
  if (!layout.fixed) return FloatingLength(layout.digits);
  return FixedLength(layout.negative, layout.rounded.exponent, layout.decimals);
}

// Fixed notation at out: the sign, the integer part (positions 0..exponent), and the point with
// the decimals (positions exponent + 1 on). atZero is position 0 of digit characters that read '0'
// wherever no digit stands, from position exponent + 1 (where that is below 0) to kRunCopy past
// the last decimal.
[[gnu::always_inline]] inline void PutFixedText(const char* atZero, int exponent, bool negative,
                                                int decimals, char* out, const char* limit) {
  if (negative) *out++ = '-';
  if (exponent < 0) {
    *out++ = '0';
  } else {
    out = PutRun(out, limit, atZero, exponent + 1);
  }
  if (decimals > 0) {
    *out++ = '.';
    PutRun(out, limit, atZero + exponent + 1, decimals);
  }
}

// Floating-point notation at out, whose digit characters stand at out + 2: d0 moves in front of
// the point, behind the sign place, and the exponent part overwrites the digits past the shown
// ones.
[[gnu::always_inline]] inline void FinishFloatingText(char* out, bool negative, int digits,
                                                      int exponent) {
  out[0] = negative ? '-' : ' ';
  out[1] = out[2];
  out[2] = '.';
  out += digits + 2;
  out[0] = 'E';
  out[1] = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  std::memcpy(out + 2, &kDigitPairs[static_cast<std::size_t>(2 * magnitude)], 2);
}

[[gnu::always_inline]] inline void WriteFixedText(const Layout& layout, char* out,
                                                  const char* limit) {
  const DigitWindow window(layout.rounded.digits);
  PutFixedText(window.At(0), layout.rounded.exponent, layout.negative, layout.decimals, out, limit);
}

// The twelve digits go straight into the text behind the sign place.
[[gnu::always_inline]] inline void WriteFloatingText(const Layout& layout, char* out) {
  PutDigits(layout.rounded.digits, out + 2);
  FinishFloatingText(out, layout.negative, layout.digits, layout.rounded.exponent);
}

// Writes the text at out, in a buffer that ends at limit, with room for TextLength characters and
// kFloatingWriteSpan. Characters past the text may be overwritten.
// Inline in each caller: the field's writer is the one that runs for every number shown.
[[gnu::always_inline]] inline void WriteText(const Layout& layout, char* out, const char* limit) {
  if (layout.fixed) {
    WriteFixedText(layout, out, limit);
  } else {
    WriteFloatingText(layout, out);
  }
}

}  // namespace

DecimalDigitString DecimalDigits(Real6 value) {
  const ScaledDigits s = ScaleToDigits(Real6Bits(value));
  DecimalDigitString result;
  const std::array<char, kDigitCount> chars = DigitChars(s.digits);
  for (std::size_t k = 0; k < chars.size(); ++k) {
    result.digits[k] = static_cast<std::uint8_t>(chars[k] - '0');
  }
  result.exponent = static_cast<std::int16_t>(s.exponent);
  return result;
}

NumberText RealToText(Real6 value, std::int16_t code) {
  const Layout layout = MakeLayout(Real6Bits(value), code);
  NumberText result;
  WriteText(layout, result.chars.data(), result.chars.data() + result.chars.size());
  result.length = static_cast<std::uint8_t>(TextLength(layout));
  return result;
}

RealForm FieldForm(std::int16_t width, std::int16_t decimals) {
  if (decimals >= 0) return {true, decimals};
  return {false, -std::max(std::min(kFloatingWidthExtra - width, kFloatingMinCode), -kMaxCode)};
}

void WriteRealField(TextTarget& target, Real6 value, std::int16_t width, std::int16_t decimals) {
  const RealForm form = FieldForm(width, decimals);
  const int code = form.fixed ? form.places : -form.places;
  const Layout layout = MakeLayout(Real6Bits(value), static_cast<std::int16_t>(code));
  const std::size_t length = TextLength(layout);
  const std::size_t padding =
      width > static_cast<int>(length) ? static_cast<std::size_t>(width) - length : 0;
  // The padding and the text go out in one write, without a copy of the text; a wider field
  // pads in chunks.
  if (padding + length > kJoinedFieldLimit) {
    NumberText text;
    WriteText(layout, text.chars.data(), text.chars.data() + text.chars.size());
    text.length = static_cast<std::uint8_t>(length);
    WriteRightAligned(target, text.View(), width);
    return;
  }
  std::array<char, kJoinedFieldLimit + kFloatingWriteSpan> field;
  std::fill_n(field.begin(), padding, ' ');
  WriteText(layout, field.data() + padding, field.data() + field.size());
  target.Write({field.data(), padding + length});
}

void WriteFullPrecision(TextTarget& target, Real6 value) {
  WriteRealField(target, value, kFullPrecisionWidth, kFloatingPointNotation);
}

void WriteShownDigits(TextTarget& target, const ShownDigits& shown, RealForm form,
                      std::int16_t width) {
  std::string text;
  if (form.fixed) {
    // The digit characters with the zeros that the layout reads around them.
    const int before = std::max(-(shown.exponent + 1), 0);
    const int last = shown.exponent + form.places;
    const int after = std::max(last + 1 - static_cast<int>(shown.digits.size()), 0) + kRunCopy;
    std::string window(static_cast<std::size_t>(before), '0');
    window.append(shown.digits).append(static_cast<std::size_t>(after), '0');
    const std::size_t length = FixedLength(shown.negative, shown.exponent, form.places);
    text.assign(length + kRunCopy, ' ');
    PutFixedText(window.data() + before, shown.exponent, shown.negative, form.places, text.data(),
                 text.data() + text.size());
    text.resize(length);
  } else {
    const std::size_t length = FloatingLength(form.places);
    text.assign(length + kFloatingWriteSpan, '0');
    shown.digits.copy(text.data() + 2, std::min<std::size_t>(shown.digits.size(), form.places));
    FinishFloatingText(text.data(), shown.negative, form.places, shown.exponent);
    text.resize(length);
  }
  WriteRightAligned(target, text, width);
}

}  // namespace gj
