#pragma once
// The six-byte binary floating-point number of every matrix element and file value.
//
// Byte 0 is the exponent with bias 129 (0 means zero), bytes 1 to 5 hold the 39-bit fraction
// (least significant byte first) and the sign is the top bit of byte 5. The significand has a
// hidden leading 1, so inside every operation it is the 40-bit integer 2^39 + fraction.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace gj {

struct Real6 {
  std::array<std::uint8_t, 6> bytes{};

  constexpr bool IsZero() const { return bytes[0] == 0; }
  constexpr bool IsNegative() const { return (bytes[5] & 0x80) != 0; }
  // Bitwise identity; use Real6Compare for numeric equality (zeros with other bytes set
  // compare equal to zero).
  friend constexpr bool operator==(const Real6&, const Real6&) = default;
};

inline constexpr int kReal6Bias = 129;
inline constexpr int kSignificandBits = 40;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;

constexpr Real6 Real6FromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                               std::uint8_t b4, std::uint8_t b5) {
  return Real6{{b0, b1, b2, b3, b4, b5}};
}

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

inline constexpr int kFractionShift = 8;  // the fraction's place above the exponent byte
inline constexpr int kSignShift = 47;

// The 40-bit significand 2^39 + fraction (meaningless for zero).
constexpr std::uint64_t Real6Significand(Real6 x) {
  return ((Real6Bits(x) >> kFractionShift) & (kHiddenBit - 1)) | kHiddenBit;
}

// Packs a sign, a biased exponent 1..255 and a 40-bit significand whose top bit is set.
constexpr Real6 Real6Pack(bool negative, int exponent, std::uint64_t significand) {
  return Real6FromBits(static_cast<std::uint8_t>(exponent) |
                       (significand & (kHiddenBit - 1)) << kFractionShift |
                       std::uint64_t{negative} << kSignShift);
}

constexpr Real6 Real6Abs(Real6 x) {
  x.bytes[5] &= 0x7F;
  return x;
}

enum class Real6Order : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

// The operations are defined inline in real6_internal.h (included at the end), so that every
// caller runs their bodies without a call.

// Exact ordering with no tolerance; every value with exponent byte 0 is zero.
constexpr Real6Order Real6Compare(Real6 a, Real6 b);

enum class Real6Status : std::uint8_t {
  Ok,
  Overflow,     // the rounded result lies beyond the largest magnitude
  ZeroDivisor,  // a division by zero: the caller turns it into the run-time fault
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

constexpr Real6Result Real6Add(Real6 a, Real6 b);
constexpr Real6Result Real6Subtract(Real6 a, Real6 b);
constexpr Real6Result Real6Multiply(Real6 a, Real6 b);
constexpr Real6Result Real6Divide(Real6 a, Real6 b);
// Ten times the magnitude of a; the result is never negative.
constexpr Real6Result Real6TimesTen(Real6 a);
// n exactly; 0 gives six zero bytes.
constexpr Real6 Real6FromInteger(std::int32_t n);

inline constexpr int kPowerOfTenTableSize = 10;
inline constexpr int kMaxPowerOfTen = 38;
// Entry k is the Real6 nearest to 10^(4k).
extern const std::array<Real6, kPowerOfTenTableSize> PowerOfTenTable;

// 10^n for n in 0..38, built from the stored table by rounded times-ten steps, so not always
// the nearest Real6 to 10^n. Out of line, beside the table.
Real6 PowerOfTen(int n);
// a x 10^n for n in -38..38 (a division by 10^-n for negative n); OutOfRange for other n. Inline
// (real6_scale.h, included at the end), with the powers built from the table at compile time.
constexpr Real6Result Real6Scale(Real6 a, int n);

}  // namespace gj

// The operation bodies and the inline definitions of the operations above.
#include "numeric/real6_internal.h"
#include "numeric/real6_scale.h"
