#pragma once
// The stored powers of ten (PowerOfTenTable), PowerOfTen and Real6Scale, inline: the text
// conversions scale every number once. Real6Scale works on the 48-bit patterns of
// numeric/real6_internal.h, which stay in registers. real6.h includes this header at its end.

#include <array>
#include <cassert>
#include <cstdint>

#include "numeric/real6_internal.h"
#include "numeric/real6_types.h"

namespace gj {

// Entry k is the Real6 nearest to 10^(4k), worked out once with exact integers.
inline constexpr std::array<Real6, kPowerOfTenTableSize> PowerOfTenTable{
    Real6FromBytes(0x81, 0x00, 0x00, 0x00, 0x00, 0x00),  // 10^0 = 1, exact
    Real6FromBytes(0x8E, 0x00, 0x00, 0x00, 0x40, 0x1C),  // 10^4 = 10000, exact
    Real6FromBytes(0x9B, 0x00, 0x00, 0x20, 0xBC, 0x3E),  // 10^8 = 100000000, exact
    Real6FromBytes(0xA8, 0x00, 0x10, 0xA5, 0xD4, 0x68),  // 10^12 = 1000000000000, exact
    Real6FromBytes(0xB6, 0x04, 0xBF, 0xC9, 0x1B, 0x0E),  // 10^16 = 10000000000000000, exact
    Real6FromBytes(0xC3, 0xAC, 0xC5, 0xEB, 0x78, 0x2D),  // 10^20, rounded
    Real6FromBytes(0xD0, 0xCD, 0xCE, 0x1B, 0xC2, 0x53),  // 10^24, rounded
    Real6FromBytes(0xDE, 0xF9, 0x78, 0x39, 0x3F, 0x01),  // 10^28, rounded
    Real6FromBytes(0xEB, 0x2B, 0xA8, 0xAD, 0xC5, 0x1D),  // 10^32, rounded
    Real6FromBytes(0xF8, 0xC9, 0x7B, 0xCE, 0x97, 0x40),  // 10^36, rounded
};

}  // namespace gj

namespace gj::detail {

inline constexpr int kTableStep = 4;  // decimal exponents between neighbouring table entries

// Every power that PowerOfTen gives, each built from its table entry by rounded times-ten steps.
inline constexpr std::array<Real6, kMaxPowerOfTen + 1> kPowers = [] {
  std::array<Real6, kMaxPowerOfTen + 1> powers{};
  for (int n = 0; n <= kMaxPowerOfTen; ++n) {
    Real6 power = PowerOfTenTable[n / kTableStep];
    for (int step = 0; step < n % kTableStep; ++step) {
      power = Unpacked(TimesTenBits(Real6Bits(power))).value;
    }
    powers[n] = power;
  }
  return powers;
}();

// The same powers as the 48-bit patterns of their bytes, for the operations on patterns.
inline constexpr std::array<std::uint64_t, kMaxPowerOfTen + 1> kPowerBits = [] {
  std::array<std::uint64_t, kMaxPowerOfTen + 1> bits{};
  for (std::size_t n = 0; n < bits.size(); ++n) bits[n] = Real6Bits(kPowers[n]);
  return bits;
}();

// A division by a power replaced by a multiplication: with m = floor(2^82 / sb) for the power's
// significand sb, (sa x m) / 2^41 rounded down is floor(sa x 2^41 / sb) or one below it (its error
// stays below sa x 2^41 / 2^82 < 1), and the remainder tells which.
inline constexpr int kReciprocalShift = 82;

inline constexpr std::array<std::uint64_t, kMaxPowerOfTen + 1> kReciprocals = [] {
  std::array<std::uint64_t, kMaxPowerOfTen + 1> reciprocals{};
  for (std::size_t n = 0; n < reciprocals.size(); ++n) {
    const std::uint64_t sb = SignificandOf(Real6Bits(kPowers[n]));
    reciprocals[n] = static_cast<std::uint64_t>((Uint128{1} << kReciprocalShift) / sb);
  }
  return reciprocals;
}();

// floor(sa x 2^41 / the significand of PowerOfTen(n)) for a significand sa, n in 0..38, without a
// division.
constexpr std::uint64_t PowerOfTenQuotient(std::uint64_t sa, int n) {
  const std::uint64_t sb = SignificandOf(kPowerBits[static_cast<std::size_t>(n)]);
  const std::uint64_t estimate =
      static_cast<std::uint64_t>((Uint128{sa} * kReciprocals[static_cast<std::size_t>(n)]) >>
                                 (kReciprocalShift - kQuotientShift));
  // The remainder lies below 2 sb, so it is exact in 64 bits although sa x 2^41 is not.
  const std::uint64_t remainder = (sa << kQuotientShift) - estimate * sb;
  return remainder >= sb ? estimate + 1 : estimate;
}

// Real6Scale on the 48-bit pattern of a that is not zero, for n in -38..38.
constexpr PackedResult ScaleNonZeroBits(std::uint64_t bits, int n) {
  if (n >= 0) return MultiplyBits(bits, kPowerBits[static_cast<std::size_t>(n)]);
  return QuotientBits(bits, kPowerBits[static_cast<std::size_t>(-n)],
                      PowerOfTenQuotient(SignificandOf(bits), -n));
}

// Real6Scale on the 48-bit pattern of a.
constexpr PackedResult ScaleBits(std::uint64_t bits, int n) {
  if (n < -kMaxPowerOfTen || n > kMaxPowerOfTen) return Packed(0, Real6Status::OutOfRange);
  if (ExponentOf(bits) == 0) return kZeroResult;
  return ScaleNonZeroBits(bits, n);
}

}  // namespace gj::detail

namespace gj {

constexpr Real6 PowerOfTen(int n) {
  assert(n >= 0 && n <= kMaxPowerOfTen);
  return detail::kPowers[static_cast<std::size_t>(n)];
}

constexpr Real6Result Real6Scale(Real6 a, int n) {
  return detail::Unpacked(detail::ScaleBits(Real6Bits(a), n));
}

}  // namespace gj
