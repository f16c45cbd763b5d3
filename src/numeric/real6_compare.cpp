#include <cstdint>

#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {
namespace {

// The exponent above the fraction: ordered like the magnitudes, every zero the smallest.
constexpr std::uint64_t MagnitudeKey(Real6 x) {
  if (x.IsZero()) return 0;
  const std::uint64_t fraction = Real6Significand(x) & (kHiddenBit - 1);
  return (std::uint64_t{x.bytes[0]} << (kSignificandBits - 1)) | fraction;
}

}  // namespace

Real6Order Real6Compare(Real6 a, Real6 b) {
  // A set sign bit means smaller, even on a zero.
  if (a.IsNegative() != b.IsNegative())
    return a.IsNegative() ? Real6Order::Less : Real6Order::Greater;
  const std::uint64_t keyA = MagnitudeKey(a);
  const std::uint64_t keyB = MagnitudeKey(b);
  if (keyA == keyB) return Real6Order::Equal;
  const bool magnitudeLess = keyA < keyB;
  return magnitudeLess != a.IsNegative() ? Real6Order::Less : Real6Order::Greater;
}

}  // namespace gj
