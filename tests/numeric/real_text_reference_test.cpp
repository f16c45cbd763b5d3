// The real texts against a plain reference: the digits by repeated multiplication of the fraction
// by ten, the rounding on the digit string with its carry through nines, and the layout one
// position at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numeric/real6.h"
#include "numeric/real_parse.h"
#include "numeric/real_text.h"
#include "text/string_stream.h"

namespace gj {
namespace {

// The limit serves twice: codes are clamped to -11..11, and no more than 11 digits are kept.
// Rounding at p = 11 reads digits[11], so the digit string must hold at least 12 digits.
constexpr int kMaxCode = 11;
// The decimal exponent estimate (e - 128) x 77/256 + 5/256, rounded down, at least -38.
constexpr int kLog2Numerator = 77;
constexpr int kLog2Shift = 8;
constexpr int kEstimateOffset = 5;
constexpr int kEstimateFloor = -38;
// Floating-point notation in a field: width - 6 digits, at least 2.
constexpr int kFloatingWidthExtra = 6;
constexpr int kFloatingMinCode = -2;

DecimalDigitString ReferenceDigits(Real6 value) {
  DecimalDigitString s;
  if (value.IsZero()) return s;
  const Real6 magnitude = Real6Abs(value);
  // For 8 the exponent byte is 132, so (4 x 77 + 5) >> 8 gives 1, one too high; for 10, with the
  // same byte, 1 is right. The shift must round down for negative sums too.
  int exponent =
      ((magnitude.bytes[0] - (Real6Format::kBias - 1)) * kLog2Numerator + kEstimateOffset) >>
      kLog2Shift;
  // Exponent byte 1 gives -9774 >> 8 = -39, which the floor lifts to -38; the step below then
  // brings the exponent back to -39.
  exponent = std::max(exponent, kEstimateFloor);
  Real6 y = Real6Scale(magnitude, -exponent).value;
  // An exponent byte under the bias means y < 1, so the estimate was one too high: 8 was scaled to
  // 0.8 and becomes 8 again with exponent 0.
  if (y.bytes[0] < Real6Format::kBias) {
    y = Real6TimesTen(y).value;
    --exponent;
  }
  s.exponent = static_cast<std::int16_t>(exponent);
  // Each binade above 1 moves one bit from the fraction to the integer part, so the shift depends
  // on the exponent of y.
  const int fractionBits = (Real6Format::kSignificandBits - 1) - (y.bytes[0] - Real6Format::kBias);
  const std::uint64_t mask = (std::uint64_t{1} << fractionBits) - 1;
  const std::uint64_t significand = Real6Significand(y);
  s.digits[0] = static_cast<std::uint8_t>(significand >> fractionBits);
  // The fraction stays below 2^fractionBits, so ten times it yields one digit 0..9 above the point
  // and the mask leaves the rest. Digits are cut off here, not rounded.
  std::uint64_t fraction = significand & mask;
  for (std::size_t k = 1; k < s.digits.size(); ++k) {
    fraction *= 10;
    s.digits[k] = static_cast<std::uint8_t>(fraction >> fractionBits);
    fraction &= mask;
  }
  return s;
}

// Rounds at position p, carrying through nines; gives the number of digits kept.
int ReferenceRound(DecimalDigitString& s, int p) {
  auto& d = s.digits;
  // Only the digit at p decides, so a half goes away from zero: 2.5 becomes 3 and -2.5 becomes -3
  // with code 0.
  const bool up = d[static_cast<std::size_t>(p)] >= 5;
  int kept = p;
  if (up) {
    int i = p - 1;
    while (i >= 0 && d[static_cast<std::size_t>(i)] == 9) d[static_cast<std::size_t>(i--)] = 0;
    if (i >= 0) {
      ++d[static_cast<std::size_t>(i)];
    } else {
      // The carry ran off the front, or p was 0. 9.99 with one decimal has p = 2: both nines turn
      // to 0, the first digit to 1 and the exponent to 1, giving 10.0.
      d[0] = 1;
      ++s.exponent;
      // With p = 0 nothing was kept before, yet the new leading 1 must show: 0.5 with code 0
      // becomes 1.
      kept = std::max(p, 1);
    }
  }
  return kept;
}

std::string ReferenceText(Real6 value, int code) {
  code = std::clamp(code, -kMaxCode, kMaxCode);
  const bool fixed = code >= 0;
  DecimalDigitString s = ReferenceDigits(value);
  // Digits to keep, counted from the first significant one: 1234.5 with one decimal has exponent
  // 3, so p = 1 + 3 + 1 = 5. It is taken before rounding, which may still raise the exponent.
  const int p = std::min(fixed ? code + s.exponent + 1 : -code, kMaxCode);
  // A negative p means the value is below a tenth of the last place shown, so it cannot round up,
  // and there is no digit at p to look at.
  const int kept = p < 0 ? 0 : ReferenceRound(s, p);
  // Positions before the first digit or past the kept ones print as 0; this fills both the zeros
  // after the point and the tail of long integers.
  const auto digit = [&](int position) {
    const bool shown = position >= 0 && position < kept;
    return static_cast<char>('0' + (shown ? s.digits[static_cast<std::size_t>(position)] : 0));
  };
  std::string text;
  if (fixed) {
    // The sign comes from the value, not the rounded digits, so -0.05 with code 0 gives -0.
    if (value.IsNegative()) text += '-';
    if (s.exponent < 0) text += '0';
    for (int position = 0; position <= s.exponent; ++position) text += digit(position);
    if (code > 0) text += '.';
    // With exponent -2, j = 1 asks for position -1 and gets a 0, and j = 2 reaches the first
    // digit.
    for (int j = 1; j <= code; ++j) text += digit(s.exponent + j);
    return text;
  }
  // The blank holds the sign's place, so the text has p + 6 characters for either sign.
  text += value.IsNegative() ? '-' : ' ';
  text += digit(0);
  text += '.';
  for (int position = 1; position < p; ++position) text += digit(position);
  text += 'E';
  text += s.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(s.exponent);
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

Real6 RandomReal6(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  Real6 value;
  for (std::size_t i = 0; i < value.bytes.size(); ++i) {
    value.bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  return value;
}

// Random patterns, every exponent byte at both ends of its binade, and values whose digits run
// into nines or sit at a half: those decide the rounding and the carry.
std::vector<Real6> Samples() {
  // The order matters: EveryCodeGivesTheReferenceText picks the first two entries as random
  // patterns and the last as the signed zero.
  std::vector<Real6> values;
  std::mt19937_64 random(20261222);
  constexpr int kRandomValues = 60000;
  for (int n = 0; n < kRandomValues; ++n) values.push_back(RandomReal6(random));
  for (int e = 1; e <= 255; ++e) {
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
      for (std::uint8_t sign : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
        // The top bit of the last byte is the sign, so the fill is masked before the sign is put
        // in.
        values.push_back(Real6FromBytes(static_cast<std::uint8_t>(e), fill, fill, fill, fill,
                                        static_cast<std::uint8_t>((fill & 0x7F) | sign)));
      }
    }
  }
  for (const char* text :
       {"9.99999999995", "9.9999999999", "0.999999999995", "99999.5", "2.5", "0.5", "0.05",
        "0.0005", "1234.5", "4.44444444445", "999999999999", "1e38", "1.7e38", "3e-39", "0"}) {
    values.push_back(TextToReal(text).value);
  }
  values.push_back(Real6FromBytes(0x00, 0x00, 0x00, 0x00, 0x00, 0x80));  // zero with the sign bit
  return values;
}

TEST(RealTextReferenceTest, DigitStringsMatchTheDigitLoop) {
  for (const Real6 value : Samples()) {
    const DecimalDigitString got = DecimalDigits(value);
    const DecimalDigitString want = ReferenceDigits(value);
    ASSERT_EQ(got.digits, want.digits) << testing::PrintToString(value.bytes);
    ASSERT_EQ(got.exponent, want.exponent) << testing::PrintToString(value.bytes);
  }
}

TEST(RealTextReferenceTest, EveryCodeGivesTheReferenceText) {
  const std::vector<Real6> values = Samples();
  // Codes beyond 11 either way must act like 11 or -11, up to the ends of the 16-bit range; three
  // values are enough, as the full sample runs below.
  for (int code : {-32768, -12, -1, 12, 32767}) {
    for (const Real6 value : {values[0], values[1], values.back()}) {
      ASSERT_EQ(RealToText(value, static_cast<std::int16_t>(code)).View(),
                ReferenceText(value, code))
          << "code " << code;
    }
  }
  for (int code = -kMaxCode; code <= kMaxCode; ++code) {
    for (const Real6 value : values) {
      ASSERT_EQ(RealToText(value, static_cast<std::int16_t>(code)).View(),
                ReferenceText(value, code))
          << "code " << code << " bytes " << testing::PrintToString(value.bytes);
    }
  }
}

TEST(RealTextReferenceTest, IntegersShowTheirDigits) {
  // Every six-digit leading group of the digit string, written in fixed notation.
  constexpr std::int32_t kLimit = 1000000;
  for (std::int32_t n = 0; n < kLimit; ++n) {
    ASSERT_EQ(RealToText(Real6FromInteger(n), 0).View(), std::to_string(n));
  }
}

TEST(RealTextReferenceTest, FieldsArePaddedTexts) {
  std::mt19937_64 random(5);
  const std::vector<int> widths = {-7, 0, 1, 7, 8, 10, 16, 17, 18, 40, 75, 127, 128, 129, 200};
  const std::vector<int> decimals = {-1, -20, 0, 1, 4, 11, 30};
  constexpr int kValues = 3000;
  for (int n = 0; n < kValues; ++n) {
    const Real6 value = RandomReal6(random);
    for (int width : widths) {
      for (int d : decimals) {
        StringTarget got;
        WriteRealField(got, value, static_cast<std::int16_t>(width), static_cast<std::int16_t>(d));
        // Width 17 gives code -11 and fills the field exactly; width 7 would give -1, is held at
        // -2 and yields 8 characters, wider than its field. Width 200 gives -194, which
        // ReferenceText clamps to -11.
        const int code = d >= 0 ? d : std::min(kFloatingWidthExtra - width, kFloatingMinCode);
        const std::string text = ReferenceText(value, code);
        // The difference is taken in int and held at 0 before the cast; a text longer than its
        // field would otherwise wrap to a huge count. Such a text is expected whole, without
        // padding.
        const std::size_t padding =
            static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0));
        ASSERT_EQ(got.Text(), std::string(padding, ' ') + text)
            << "width " << width << " decimals " << d;
      }
    }
  }
}

}  // namespace
}  // namespace gj
