#include "numeric/exact_sum.h"

#include <cmath>

namespace gj {
namespace {

constexpr int kLimbBits = 64;

int ExponentByte(Real6 value) {
  return value.bytes[0];
}

}  // namespace

void ExactSum::Add(Real6 value) {
  if (value.IsZero()) return;
  // Position of the significand's lowest bit above 2^kLowestPower.
  const int position = ExponentByte(value) - Real6Format::kUnitExponentOffset - kLowestPower;
  Place(Real6Significand(value), position, value.IsNegative());
}

void ExactSum::Accumulate(Real6 a, Real6 b, bool subtract) {
  if (a.IsZero() || b.IsZero()) return;
  const Uint128 product = static_cast<Uint128>(Real6Significand(a)) * Real6Significand(b);
  const int position =
      ExponentByte(a) + ExponentByte(b) - 2 * Real6Format::kUnitExponentOffset - kLowestPower;
  Place(product, position, subtract != (a.IsNegative() != b.IsNegative()));
}

void ExactSum::Place(Uint128 magnitude, int position, bool subtract) {
  // The shifted magnitude spans at most three limbs: 80 bits moved up by at most 63.
  constexpr int kParts = 3;
  const int first = position / kLimbBits;
  const int shift = position % kLimbBits;
  const Uint128 upper = magnitude >> (kLimbBits - shift);
  const std::array<std::uint64_t, kParts> parts = {static_cast<std::uint64_t>(magnitude << shift),
                                                   static_cast<std::uint64_t>(upper),
                                                   static_cast<std::uint64_t>(upper >> kLimbBits)};
  std::uint64_t carry = 0;  // or borrow
  for (int k = first; k < kLimbs; ++k) {
    const int part = k - first;
    if (part >= kParts && carry == 0) break;
    const std::uint64_t term = part < kParts ? parts[static_cast<std::size_t>(part)] : 0;
    std::uint64_t& limb = limbs_[static_cast<std::size_t>(k)];
    const Uint128 result = subtract ? static_cast<Uint128>(limb) - term - carry
                                    : static_cast<Uint128>(limb) + term + carry;
    limb = static_cast<std::uint64_t>(result);
    carry = (result >> kLimbBits) != 0 ? 1 : 0;
  }
}

bool ExactSum::IsZero() const {
  for (std::uint64_t limb : limbs_) {
    if (limb != 0) return false;
  }
  return true;
}

double ExactSum::ToDouble() const {
  std::array<std::uint64_t, kLimbs> magnitude = limbs_;
  const bool negative = (magnitude.back() >> (kLimbBits - 1)) != 0;
  if (negative) {
    // Two's complement: invert and add one.
    std::uint64_t carry = 1;
    for (std::uint64_t& limb : magnitude) {
      limb = ~limb + carry;
      carry = carry == 1 && limb == 0 ? 1 : 0;
    }
  }
  int top = kLimbs - 1;
  while (top >= 0 && magnitude[static_cast<std::size_t>(top)] == 0) --top;
  if (top < 0) return 0.0;
  // The top two limbs carry far more than a double's 53 bits; the rest cannot change its
  // rounding by more than a unit.
  double value = 0.0;
  for (int k = top; k >= 0 && k >= top - 1; --k) {
    value += std::ldexp(static_cast<double>(magnitude[static_cast<std::size_t>(k)]),
                        k * kLimbBits + kLowestPower);
  }
  return negative ? -value : value;
}

}  // namespace gj
