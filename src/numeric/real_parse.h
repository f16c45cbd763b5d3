#pragma once
// A Real6 from a token's characters, with every rounding step of the digit accumulation.

#include <string_view>

#include "numeric/conversion.h"

namespace gj {

// An optional sign; decimal digits, optionally a point and more digits, or a point and digits
// (none included); then optionally "E" or "e" and an integer exponent (TextToInteger's form)
// from -63 to 63. The characters after the number are left unconsumed. Refused: a value beyond
// the Real6 range (BeyondRange); digits whose accumulation overflows before the exponent scales
// them (TooManyDigits: "1." and 40 zeros); a token whose places after the point and exponent
// together ask for a scaling below 10^-74 ("0.0000000000001E-63"), whatever its value. Any other
// value below the smallest magnitude reads as 0.
RealConversion TextToReal(std::string_view text);

}  // namespace gj
