#pragma once
// A Real6 from a token's characters, with every rounding step of the digit accumulation.

#include <string_view>

#include "numeric/conversion.h"

namespace gj {

// An optional sign; decimal digits, optionally a point and more digits, or a point and digits
// (none included); then optionally "E" or "e" and an integer exponent (TextToInteger's form)
// from -63 to 63. The characters after the number are left unconsumed. A value beyond the Real6
// range is refused; one below its smallest magnitude reads as 0.
RealConversion TextToReal(std::string_view text);

}  // namespace gj
