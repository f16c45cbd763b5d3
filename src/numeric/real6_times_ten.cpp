/*
 * Multiplies by ten with a single rounding; an exponent byte of 253 or more overflows.
 */
#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {

Real6Result Real6TimesTen(Real6 a) {
  return detail::Unpacked(detail::TimesTenBits(Real6Bits(a)));
}

}  // namespace gj
