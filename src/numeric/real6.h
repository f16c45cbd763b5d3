#pragma once
// The six-byte binary floating-point number of every matrix element and file value.
//
// Byte 0 is the exponent with bias 129 (0 means zero), bytes 1 to 5 hold the 39-bit fraction
// (least significant byte first) and the sign is the top bit of byte 5. The significand has a
// hidden leading 1, so inside every operation it is the 40-bit integer 2^39 + fraction.

#include <array>
#include <cstdint>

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

// The 40-bit significand 2^39 + fraction (meaningless for zero).
constexpr std::uint64_t Real6Significand(Real6 x) {
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | x.bytes[i];
  return (fraction & (kHiddenBit - 1)) | kHiddenBit;
}

// Packs a sign, a biased exponent 1..255 and a 40-bit significand whose top bit is set.
constexpr Real6 Real6Pack(bool negative, int exponent, std::uint64_t significand) {
  Real6 r;
  r.bytes[0] = static_cast<std::uint8_t>(exponent);
  std::uint64_t fraction = significand & (kHiddenBit - 1);
  for (int i = 1; i <= 5; ++i) {
    r.bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  if (negative) r.bytes[5] |= 0x80;
  return r;
}

constexpr Real6 Real6Abs(Real6 x) {
  x.bytes[5] &= 0x7F;
  return x;
}

enum class Real6Order : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

// Exact ordering with no tolerance; every value with exponent byte 0 is zero.
Real6Order Real6Compare(Real6 a, Real6 b);

enum class Real6Status : std::uint8_t {
  Ok,
  Overflow,     // the rounded result lies beyond the largest magnitude
  ZeroDivisor,  // a division by zero: the caller turns it into the run-time fault
  OutOfRange,   // a power-of-ten exponent outside -38..38
};

struct Real6Result {
  Real6 value;  // zero unless status is Ok
  Real6Status status = Real6Status::Ok;
  constexpr bool Ok() const { return status == Real6Status::Ok; }
  friend constexpr bool operator==(const Real6Result&, const Real6Result&) = default;
};

Real6Result Real6Add(Real6 a, Real6 b);
Real6Result Real6Subtract(Real6 a, Real6 b);
Real6Result Real6Multiply(Real6 a, Real6 b);
Real6Result Real6Divide(Real6 a, Real6 b);
// Ten times the magnitude of a; the result is never negative.
Real6Result Real6TimesTen(Real6 a);
// n exactly; 0 gives six zero bytes.
Real6 Real6FromInteger(std::int32_t n);

inline constexpr int kPowerOfTenTableSize = 10;
inline constexpr int kMaxPowerOfTen = 38;
// Entry k is the Real6 nearest to 10^(4k).
extern const std::array<Real6, kPowerOfTenTableSize> PowerOfTenTable;

// 10^n for n in 0..38, built from the stored table by rounded times-ten steps, so not always
// the nearest Real6 to 10^n.
Real6 PowerOfTen(int n);
// a x 10^n for n in -38..38 (a division by 10^-n for negative n); OutOfRange for other n.
Real6Result Real6Scale(Real6 a, int n);

}  // namespace gj
