#include <algorithm>
#include <cstdint>

#include "numeric/number_text.h"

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

char DigitChar(std::uint8_t digit) {
  return static_cast<char>('0' + digit);
}

// Rounds the digit string half up at position p (0..11), decided by the digit there alone, and
// clears every position after the kept digits.
void RoundDigits(DecimalDigitString& s, int p) {
  auto& d = s.digits;
  int clearFrom = p;
  if (d[static_cast<std::size_t>(p)] >= 5) {
    int i = p - 1;
    while (i >= 0 && d[static_cast<std::size_t>(i)] == 9) --i;
    if (i >= 0) {
      ++d[static_cast<std::size_t>(i)];
    } else {
      // The carry ran past d0: the kept digits become the single digit 1.
      d[0] = 1;
      ++s.exponent;
      i = 0;
    }
    clearFrom = i + 1;
  }
  std::fill(d.begin() + clearFrom, d.end(), 0);
}

// The digit that stands for 10^(E - position); positions outside the string read 0.
std::uint8_t DigitAt(const DecimalDigitString& s, int position) {
  if (position < 0 || position >= kDigitCount) return 0;
  return s.digits[static_cast<std::size_t>(position)];
}

void Append(NumberText& text, char c) {
  text.chars[text.length++] = c;
}

void LayOutFixed(NumberText& text, const DecimalDigitString& s, int decimals) {
  if (s.exponent < 0) {
    Append(text, '0');
  } else {
    for (int position = 0; position <= s.exponent; ++position) {
      Append(text, DigitChar(DigitAt(s, position)));
    }
  }
  if (decimals == 0) return;
  Append(text, '.');
  for (int j = 1; j <= decimals; ++j) Append(text, DigitChar(DigitAt(s, s.exponent + j)));
}

void LayOutFloating(NumberText& text, const DecimalDigitString& s, int digits) {
  Append(text, DigitChar(s.digits[0]));
  Append(text, '.');
  for (int position = 1; position < digits; ++position) {
    Append(text, DigitChar(s.digits[static_cast<std::size_t>(position)]));
  }
  Append(text, 'E');
  Append(text, s.exponent < 0 ? '-' : '+');
  const int magnitude = s.exponent < 0 ? -s.exponent : s.exponent;
  Append(text, DigitChar(static_cast<std::uint8_t>(magnitude / 10)));
  Append(text, DigitChar(static_cast<std::uint8_t>(magnitude % 10)));
}

}  // namespace

DecimalDigitString DecimalDigits(Real6 value) {
  DecimalDigitString s;
  if (value.IsZero()) return s;
  const Real6 magnitude = Real6Abs(value);
  // C++20 shifts negative values arithmetically, which rounds the estimate down.
  int exponent =
      ((magnitude.bytes[0] - (kReal6Bias - 1)) * kLog2Numerator + kEstimateOffset) >> kLog2Shift;
  exponent = std::max(exponent, kEstimateFloor);
  // For every non-zero value the scaled y stays well inside the range: these steps cannot fail.
  Real6 y = Real6Scale(magnitude, -exponent).value;
  if (y.bytes[0] < kReal6Bias) {
    y = Real6TimesTen(y).value;
    --exponent;
  }
  s.exponent = static_cast<std::int16_t>(exponent);

  // y = significand / 2^fractionBits with y in [1, 10): the digits of its exact expansion.
  const int fractionBits = (kSignificandBits - 1) - (y.bytes[0] - kReal6Bias);
  const std::uint64_t mask = (std::uint64_t{1} << fractionBits) - 1;
  const std::uint64_t significand = Real6Significand(y);
  s.digits[0] = static_cast<std::uint8_t>(significand >> fractionBits);
  std::uint64_t fraction = significand & mask;
  for (std::size_t k = 1; k < s.digits.size(); ++k) {
    fraction *= 10;
    s.digits[k] = static_cast<std::uint8_t>(fraction >> fractionBits);
    fraction &= mask;
  }
  return s;
}

NumberText RealToText(Real6 value, std::int16_t code) {
  const int clamped = std::clamp<int>(code, -kMaxCode, kMaxCode);
  const bool fixed = clamped >= 0;
  DecimalDigitString s = DecimalDigits(value);
  const int p = std::min(fixed ? clamped + s.exponent + 1 : -clamped, kMaxKeptDigits);
  // With no digit kept, every position reads as 0 and nothing is rounded.
  if (p < 0) {
    s.digits.fill(0);
  } else {
    RoundDigits(s, p);
  }

  NumberText text;
  if (fixed) {
    if (value.IsNegative()) Append(text, '-');
    LayOutFixed(text, s, clamped);
  } else {
    Append(text, value.IsNegative() ? '-' : ' ');
    LayOutFloating(text, s, p);
  }
  return text;
}

void WriteRealField(TextTarget& target, Real6 value, std::int16_t width, std::int16_t decimals) {
  const int code =
      decimals >= 0 ? decimals : std::min(kFloatingWidthExtra - width, kFloatingMinCode);
  WriteRightAligned(target, RealToText(value, static_cast<std::int16_t>(code)).View(), width);
}

}  // namespace gj
