#pragma once
// Real6 values as text: in fixed or floating-point notation, in a field, and as the twelve
// decimal digits that both notations round.

#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/integer_text.h"
#include "numeric/real6.h"
#include "text/text_stream.h"

namespace gj {

// The decimals that select floating-point notation in WriteRealField.
inline constexpr std::int16_t kFloatingPointNotation = -1;
// Floating-point notation in this width keeps all 11 significant digits: the width of the data
// file's values and of the determinant line.
inline constexpr std::int16_t kFullPrecisionWidth = 17;

// The notation of a field and its places: fixed notation with `places` decimals, or floating-point
// notation with `places` significant digits.
struct RealForm {
  bool fixed = true;
  int places = 0;
};
// The form that WriteRealField gives the width and decimals: decimals 0 or more select fixed
// notation with that many decimals (of which a Real6 shows at most 11), below 0 floating-point
// notation with width - 6 significant digits, from 2 to 11.
RealForm FieldForm(std::int16_t width, std::int16_t decimals);

// Digits rounded already, as the layouts show them: the digit for 10^(exponent - k) stands at
// position k from 0, and every position outside them reads as 0.
struct ShownDigits {
  std::string_view digits;
  int exponent = 0;
  bool negative = false;
};
// The digits laid out in the form as WriteRealField lays out a Real6, right-aligned in the width
// and never cut: fixed notation with every decimal of the form, or floating-point notation with the
// form's places (the digits hold at most that many, and an exponent from -99 to 99).
void WriteShownDigits(TextTarget& target, const ShownDigits& shown, RealForm form,
                      std::int16_t width);

// Twelve decimal digits d0..d11 and the exponent E: the magnitude is about d0.d1...d11 x 10^E.
struct DecimalDigitString {
  std::array<std::uint8_t, 12> digits{};
  std::int16_t exponent = 0;
};

// code 0..11: fixed notation with that many decimals; -2..-11: floating-point notation with that
// many significant digits. Other codes are brought into -11..11 first.
NumberText RealToText(Real6 value, std::int16_t code);
// decimals 0 or more: fixed notation; below 0: floating-point notation in the width. The text of
// RealToText, right-aligned in the width and never cut.
void WriteRealField(TextTarget& target, Real6 value, std::int16_t width, std::int16_t decimals);
// The value in floating-point notation of width kFullPrecisionWidth: the form of the data file's
// values, of the determinant and of the commands' plain answers.
void WriteFullPrecision(TextTarget& target, Real6 value);
DecimalDigitString DecimalDigits(Real6 value);

}  // namespace gj
