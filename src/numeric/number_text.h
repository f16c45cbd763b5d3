#pragma once
// Text forms of numbers: integers and Real6 values written in fields, and number tokens read from
// a text stream.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/real6.h"
#include "numeric/text_stream.h"

namespace gj {

inline constexpr std::uint16_t kInvalidNumericFormat = 106;  // the status of a rejected token
inline constexpr std::size_t kIntegerTokenLimit = 32;
inline constexpr std::size_t kRealTokenLimit = 64;
// The decimals that select floating-point notation in WriteRealField.
inline constexpr std::int16_t kFloatingPointNotation = -1;
// Floating-point notation in this width keeps all 11 significant digits: the width of the data
// file's values and of the determinant line.
inline constexpr std::int16_t kFullPrecisionWidth = 17;

// A short text held by value; long enough for the widest fixed-notation real (39 integer digits,
// sign, point and 11 decimals).
struct NumberText {
  std::array<char, 64> chars{};
  std::uint8_t length = 0;
  std::string_view View() const { return {chars.data(), length}; }
};

// Twelve decimal digits d0..d11 and the exponent E: the magnitude is about d0.d1...d11 x 10^E.
struct DecimalDigitString {
  std::array<std::uint8_t, 12> digits{};
  std::int16_t exponent = 0;
};

struct IntegerConversion {
  std::int32_t value = 0;
  std::size_t unconsumed = 0;  // characters of the text left after the number
  bool failed = false;
};

struct RealConversion {
  Real6 value;
  std::size_t unconsumed = 0;
  bool failed = false;
};

NumberText IntegerToText(std::int32_t value);
void WriteIntegerField(TextTarget& target, std::int32_t value, std::int16_t width);

// code 0..11: fixed notation with that many decimals; -2..-11: floating-point notation with that
// many significant digits. Other codes are brought into -11..11 first.
NumberText RealToText(Real6 value, std::int16_t code);
// decimals 0 or more: fixed notation; below 0: floating-point notation in the width.
void WriteRealField(TextTarget& target, Real6 value, std::int16_t width, std::int16_t decimals);
DecimalDigitString DecimalDigits(Real6 value);

IntegerConversion TextToInteger(std::string_view text);
RealConversion TextToReal(std::string_view text);

// Token readers: give 0 and read nothing while IoStatus is set; set it to 106 on a bad token.
std::int32_t ReadIntegerToken(TextSource& source);
Real6 ReadRealToken(TextSource& source);
// Consumes the rest of the line: up to and including the first CR or LF, and an LF right after
// that CR. Does nothing while IoStatus is set.
void SkipToNextLine(TextSource& source);
// The pending status, which is cleared.
std::uint16_t IoResult(TextSource& source);

// One number per line: token, line skip, status. The integer keeps its low 16 bits.
void ReadIntegerLine(TextSource& source, std::int16_t& value, bool& ok);
void ReadRealLine(TextSource& source, Real6& value, bool& ok);

}  // namespace gj
