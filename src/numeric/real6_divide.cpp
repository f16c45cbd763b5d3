/*
 * Divides on the packed bit patterns, then unpacks the outcome into value and status.
 */
#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {

Real6Result Real6Divide(Real6 a, Real6 b) {
  return detail::Unpacked(detail::DivideBits(Real6Bits(a), Real6Bits(b)));
}

}  // namespace gj
