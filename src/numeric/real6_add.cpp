/*
 * Adds on the packed bit patterns; a subtraction flips the sign bit of b and runs the same
 * addition.
 */
#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {

Real6Result Real6Add(Real6 a, Real6 b) {
  return detail::Unpacked(detail::AddBits(Real6Bits(a), Real6Bits(b)));
}

Real6Result Real6Subtract(Real6 a, Real6 b) {
  return detail::Unpacked(detail::AddBits(Real6Bits(a), Real6Bits(b) ^ detail::kSignBit));
}

}  // namespace gj
