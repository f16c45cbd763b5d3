/*
 * Multiplies two values as 48-bit integer patterns; a zero operand gives plain zero, whatever the
 * signs.
 */
#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {

Real6Result Real6Multiply(Real6 a, Real6 b) {
  return detail::Unpacked(detail::MultiplyBits(Real6Bits(a), Real6Bits(b)));
}

}  // namespace gj
