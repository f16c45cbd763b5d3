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

// Rounds the digit string half up at position p (0..11), decided by the digit there alone.
// Gives the number of leading digits that remain; every later position reads as 0.
int RoundDigits(DecimalDigitString& s, int p) {
  auto& d = s.digits;
  const bool up = d[static_cast<std::size_t>(p)] >= 5;
  if (p == 0) {
    if (!up) return 0;
    d[0] = 1;
    ++s.exponent;
    return 1;
  }
  auto i = static_cast<std::size_t>(p - 1);
  d[i] = static_cast<std::uint8_t>(d[i] + (up ? 1 : 0));
  while (d[i] == 10) {
    d[i] = 0;
    if (i == 0) {
      // The carry ran past d0: the kept digits become the single digit 1.
      d[0] = 1;
      ++s.exponent;
      break;
    }
    ++d[--i];
  }
  return p;
}

// The digit that stands for 10^(E - position); positions outside the kept digits read 0.
std::uint8_t DigitAt(const DecimalDigitString& s, int kept, int position) {
  if (position < 0 || position >= kept) return 0;
  return s.digits[static_cast<std::size_t>(position)];
}

// Writes into a NumberText, keeping the write position apart from it so that the character
// stores need not reload it; the text is built in place, never copied.
class TextBuilder {
 public:
  explicit TextBuilder(NumberText& text) : text_(text) {}
  void Put(char c) { text_.chars[length_++] = c; }
  void PutDigit(std::uint8_t digit) { Put(static_cast<char>('0' + digit)); }
  void Finish() { text_.length = static_cast<std::uint8_t>(length_); }

 private:
  NumberText& text_;
  std::size_t length_ = 0;
};

NumberText FixedText(const DecimalDigitString& s, int kept, bool negative, int decimals) {
  NumberText result;
  TextBuilder text(result);
  if (negative) text.Put('-');
  if (s.exponent < 0) {
    text.Put('0');
  } else {
    for (int position = 0; position <= s.exponent; ++position) {
      text.PutDigit(DigitAt(s, kept, position));
    }
  }
  if (decimals > 0) {
    text.Put('.');
    for (int j = 1; j <= decimals; ++j) text.PutDigit(DigitAt(s, kept, s.exponent + j));
  }
  text.Finish();
  return result;
}

NumberText FloatingText(const DecimalDigitString& s, bool negative, int digits) {
  NumberText result;
  TextBuilder text(result);
  text.Put(negative ? '-' : ' ');
  text.PutDigit(s.digits[0]);
  text.Put('.');
  for (int position = 1; position < digits; ++position) {
    text.PutDigit(s.digits[static_cast<std::size_t>(position)]);
  }
  text.Put('E');
  text.Put(s.exponent < 0 ? '-' : '+');
  const int magnitude = s.exponent < 0 ? -s.exponent : s.exponent;
  text.PutDigit(static_cast<std::uint8_t>(magnitude / 10));
  text.PutDigit(static_cast<std::uint8_t>(magnitude % 10));
  text.Finish();
  return result;
}

// The digit string of the value, written into s, which holds twelve zeros and E = 0 on entry.
// Works on the 48-bit pattern of the bytes, which the compilers keep in registers.
void FillDecimalDigits(Real6 value, DecimalDigitString& s) {
  if (value.IsZero()) return;
  constexpr std::uint64_t kExponentMask = 0xFF;
  const std::uint64_t magnitude = Real6Bits(value) & ~(std::uint64_t{1} << kSignShift);
  const int binaryExponent = static_cast<int>(magnitude & kExponentMask) - (kReal6Bias - 1);
  // C++20 shifts negative values arithmetically, which rounds the estimate down.
  int exponent = (binaryExponent * kLog2Numerator + kEstimateOffset) >> kLog2Shift;
  exponent = std::max(exponent, kEstimateFloor);
  // For every non-zero value the scaled y stays well inside the range: these steps cannot fail.
  Real6 y = Real6Scale(Real6FromBits(magnitude), -exponent).value;
  if (y.bytes[0] < kReal6Bias) {
    y = Real6TimesTen(y).value;
    --exponent;
  }
  s.exponent = static_cast<std::int16_t>(exponent);

  // y = significand / 2^fractionBits with y in [1, 10): the digits of its exact expansion.
  const std::uint64_t bits = Real6Bits(y);
  const int fractionBits =
      (kSignificandBits - 1) - (static_cast<int>(bits & kExponentMask) - kReal6Bias);
  const std::uint64_t mask = (std::uint64_t{1} << fractionBits) - 1;
  const std::uint64_t significand = ((bits >> kFractionShift) & (kHiddenBit - 1)) | kHiddenBit;
  s.digits[0] = static_cast<std::uint8_t>(significand >> fractionBits);
  std::uint64_t fraction = significand & mask;
  for (std::size_t k = 1; k < s.digits.size(); ++k) {
    fraction *= 10;
    s.digits[k] = static_cast<std::uint8_t>(fraction >> fractionBits);
    fraction &= mask;
  }
}

}  // namespace

DecimalDigitString DecimalDigits(Real6 value) {
  DecimalDigitString s;
  FillDecimalDigits(value, s);
  return s;
}

NumberText RealToText(Real6 value, std::int16_t code) {
  const int clamped = std::clamp<int>(code, -kMaxCode, kMaxCode);
  const bool fixed = clamped >= 0;
  DecimalDigitString s;
  FillDecimalDigits(value, s);
  const int p = std::min(fixed ? clamped + s.exponent + 1 : -clamped, kMaxKeptDigits);
  // With no digit kept, every position reads as 0 and nothing is rounded.
  const int kept = p < 0 ? 0 : RoundDigits(s, p);
  return fixed ? FixedText(s, kept, value.IsNegative(), clamped)
               : FloatingText(s, value.IsNegative(), kept);
}

void WriteRealField(TextTarget& target, Real6 value, std::int16_t width, std::int16_t decimals) {
  const int code =
      decimals >= 0 ? decimals : std::min(kFloatingWidthExtra - width, kFloatingMinCode);
  WriteRightAligned(target, RealToText(value, static_cast<std::int16_t>(code)).View(), width);
}

}  // namespace gj
