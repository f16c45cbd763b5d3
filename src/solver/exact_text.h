#pragma once
// Exact rationals shown as the commands show a Real6: in a field of a width with decimals (the
// table's values), and in the data file's 17-character form (--plain, the determinant's line).
// Each value is rounded once, from the exact rational, at its last shown digit, a tie away from
// zero; the layouts are WriteRealField's.

#include <gmpxx.h>

#include <cstdint>

#include "text/text_stream.h"

namespace gj {

// Where an exact value lies against the Real6 range, which stays the range of what is shown.
enum class ExactRange : std::uint8_t {
  Inside,  // 0, or a value whose Real6 rounding lies in the range
  Beyond,  // its Real6 rounding is 2^127 or more
  Below,   // not 0, but its Real6 rounding is below 2^-128: shown as 0
};

// Of numerator / denominator; the denominator is positive, the fraction need not be in lowest
// terms.
ExactRange RangeOfExact(const mpz_class& numerator, const mpz_class& denominator);

// Writes numerator / denominator (denominator positive, the fraction in any terms) as
// WriteRealField writes a Real6 in the width and decimals: right-aligned and never cut, fixed
// notation for decimals 0 or more, floating-point notation with the digits that the width gives
// (2 to 11) for decimals below 0. Unlike a Real6, fixed notation shows every decimal asked for.
// A negative value that shows as 0 keeps its sign ("-0.0000"); a value below the range is written
// as 0. False, and nothing written, for a value beyond the range.
bool WriteExactField(TextTarget& target, const mpz_class& numerator, const mpz_class& denominator,
                     std::int16_t width, std::int16_t decimals);

// Writes scaled / 10^decimals (decimals 0 to kLongestScaledDecimals), a value inside the range
// already rounded at its last decimal, with its sign, as WriteExactField writes a value of that
// sign that rounds to it in fixed notation: "-0.0000" for a negative one that rounds to 0.
inline constexpr int kLongestScaledDecimals = 24;
void WriteScaledField(TextTarget& target, std::uint64_t scaled, bool negative, std::int16_t width,
                      int decimals);

}  // namespace gj
