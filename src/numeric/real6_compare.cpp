#include <cstdint>

#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {
namespace {

// The exponent above the fraction: ordered like the magnitudes, every zero the smallest.
constexpr std::uint64_t MagnitudeKey(std::uint64_t bits) {
  if (detail::ExponentOf(bits) == 0) return 0;
  constexpr int kExponentPlace = kSignShift - kFractionShift;
  return static_cast<std::uint64_t>(detail::ExponentOf(bits)) << kExponentPlace |
         (bits & detail::kFractionField) >> kFractionShift;
}

}  // namespace

Real6Order Real6Compare(Real6 a, Real6 b) {
  const std::uint64_t bitsA = Real6Bits(a);
  const std::uint64_t bitsB = Real6Bits(b);
  const bool negative = detail::NegativeOf(bitsA);
  // A set sign bit means smaller, even on a zero.
  if (negative != detail::NegativeOf(bitsB))
    return negative ? Real6Order::Less : Real6Order::Greater;
  const std::uint64_t keyA = MagnitudeKey(bitsA);
  const std::uint64_t keyB = MagnitudeKey(bitsB);
  if (keyA == keyB) return Real6Order::Equal;
  return (keyA < keyB) != negative ? Real6Order::Less : Real6Order::Greater;
}

}  // namespace gj
