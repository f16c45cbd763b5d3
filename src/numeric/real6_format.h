#pragma once
// The constants of the six-byte format, in one place: every file that takes a Real6 apart or
// builds one uses these.

#include <cstdint>

namespace gj {

struct Real6Format {
  // Byte 0 is the exponent with bias 129 (0 means zero), bytes 1 to 5 hold the 39-bit fraction
  // (least significant byte first) and the sign is the top bit of byte 5. The significand has a
  // hidden leading 1, so inside every operation it is the 40-bit integer 2^39 + fraction.
  static constexpr int kBytes = 6;
  static constexpr int kBias = 129;
  static constexpr int kSignificandBits = 40;
  static constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << (kSignificandBits - 1);
  // A value with exponent byte e is its 40-bit significand times 2^(e - kUnitExponentOffset).
  static constexpr int kUnitExponentOffset = kBias + kSignificandBits - 1;
  // Inside the operations a magnitude is a 48-bit frame: the significand over 8 guard bits.
  static constexpr int kGuardBits = 8;
  static constexpr int kFrameBits = kSignificandBits + kGuardBits;

  // The six bytes read as one 48-bit integer, byte 0 lowest: the exponent in bits 0-7, the
  // fraction in bits 8-46 and the sign in bit 47.
  static constexpr std::uint64_t kExponentField = 0xFF;
  static constexpr int kFractionShift = 8;
  static constexpr int kSignShift = 47;
  static constexpr std::uint64_t kSignBit = std::uint64_t{1} << kSignShift;

  // The exponent bytes of the values that are not zero: byte 1 with significand 2^39 is 2^-128,
  // the smallest magnitude; above byte 255, from 2^127 on, lies beyond the largest.
  static constexpr int kMinExponent = 1;
  static constexpr int kMaxExponent = 255;
};

}  // namespace gj
