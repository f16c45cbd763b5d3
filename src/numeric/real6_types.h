#pragma once
// The Real6 value, the results of its operations, and the helpers that read and build its six
// bytes. The operations themselves are declared in numeric/real6.h.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "numeric/real6_format.h"

namespace gj {

struct Real6 {
  std::array<std::uint8_t, Real6Format::kBytes> bytes{};

  constexpr bool IsZero() const { return bytes[0] == 0; }
  constexpr bool IsNegative() const { return (bytes[5] & 0x80) != 0; }
  // Bitwise identity; use Real6Compare for numeric equality (zeros with other bytes set
  // compare equal to zero).
  friend constexpr bool operator==(const Real6&, const Real6&) = default;
};

constexpr Real6 Real6FromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                               std::uint8_t b4, std::uint8_t b5) {
  return Real6{{b0, b1, b2, b3, b4, b5}};
}

inline constexpr Real6 kReal6One = Real6FromBytes(0x81, 0, 0, 0, 0, 0);

inline constexpr int kReal6LowBytes = 4;  // the part of the six bytes loaded as one 32-bit word

// The six bytes as one 48-bit integer, byte 0 lowest. At run time a 4-byte and a 2-byte copy:
// compilers turn them into two loads (or a mask of the register that holds the Real6), where the
// bytes one by one can cost about ten instructions.
constexpr std::uint64_t Real6Bits(Real6 x) {
  const auto& b = x.bytes;
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
           std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40;
  }
  std::uint32_t low = 0;
  std::uint16_t high = 0;
  std::memcpy(&low, b.data(), sizeof low);
  std::memcpy(&high, b.data() + kReal6LowBytes, sizeof high);
  return low | std::uint64_t{high} << (8 * kReal6LowBytes);
}

constexpr Real6 Real6FromBits(std::uint64_t bits) {
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    const auto byte = [bits](int i) { return static_cast<std::uint8_t>(bits >> (8 * i)); };
    return Real6FromBytes(byte(0), byte(1), byte(2), byte(3), byte(4), byte(5));
  }
  // A copy of the low six bytes keeps the Real6 in a register.
  Real6 x;
  std::memcpy(x.bytes.data(), &bits, x.bytes.size());
  return x;
}

// The 40-bit significand 2^39 + fraction (meaningless for zero).
constexpr std::uint64_t Real6Significand(Real6 x) {
  using F = Real6Format;
  return ((Real6Bits(x) >> F::kFractionShift) & (F::kHiddenBit - 1)) | F::kHiddenBit;
}

// Packs a sign, a biased exponent 1..255 and a 40-bit significand whose top bit is set.
constexpr Real6 Real6Pack(bool negative, int exponent, std::uint64_t significand) {
  using F = Real6Format;
  return Real6FromBits(static_cast<std::uint8_t>(exponent) |
                       (significand & (F::kHiddenBit - 1)) << F::kFractionShift |
                       std::uint64_t{negative} << F::kSignShift);
}

constexpr Real6 Real6Abs(Real6 x) {
  x.bytes[5] &= 0x7F;
  return x;
}

inline constexpr int kPowerOfTenTableSize = 10;
// The powers of ten that Real6Scale takes: 10^-38 to 10^38.
inline constexpr int kMaxPowerOfTen = 38;

enum class Real6Order : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

enum class Real6Status : std::uint8_t {
  Ok,
  Overflow,     // the rounded result lies beyond the largest magnitude
  ZeroDivisor,  // a division by zero
  OutOfRange,   // a power-of-ten exponent outside -38..38
};

// Eight bytes wide, so that a result travels in one register; the eighth byte is a member of its
// own (always 0), so that a copy of the result is one 8-byte store rather than a 4-byte and a
// 3-byte one around a padding byte.
struct alignas(8) Real6Result {
  Real6 value;  // zero unless status is Ok
  Real6Status status = Real6Status::Ok;
  std::uint8_t unused = 0;
  constexpr bool Ok() const { return status == Real6Status::Ok; }
  friend constexpr bool operator==(const Real6Result&, const Real6Result&) = default;
};

}  // namespace gj
