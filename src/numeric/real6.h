#pragma once
// The six-byte binary floating-point number of every matrix element and file value, and its
// operations. Its layout is in numeric/real6_format.h, its rounding rule in
// numeric/real6_rounding.h.

#include <array>
#include <cstdint>

#include "numeric/real6_types.h"

namespace gj {

// The operations are defined inline in real6_internal.h (included at the end), so that every
// caller runs their bodies without a call.

// Exact ordering with no tolerance. Every value with exponent byte 0 is a zero; zeros with the
// same sign bit compare equal, and a zero with its sign bit set ranks below the other zeros, as
// a set sign bit ranks a value below every value without one.
constexpr Real6Order Real6Compare(Real6 a, Real6 b);

constexpr Real6Result Real6Add(Real6 a, Real6 b);
constexpr Real6Result Real6Subtract(Real6 a, Real6 b);
constexpr Real6Result Real6Multiply(Real6 a, Real6 b);
// A zero divisor gives the status ZeroDivisor and the value zero; the caller decides what it means.
constexpr Real6Result Real6Divide(Real6 a, Real6 b);
// Ten times the magnitude of a; the result is never negative.
constexpr Real6Result Real6TimesTen(Real6 a);
// n exactly; 0 gives six zero bytes.
constexpr Real6 Real6FromInteger(std::int32_t n);
// The rounding rule on a magnitude held as a 48-bit frame (its top bit set: 40 significand bits
// over 8 guard bits, the bits beyond them cut off) with the exponent byte of its top bit: for a
// caller that finds the exact result in its own arithmetic.
constexpr Real6Result Real6RoundFrame(std::uint64_t frame, int exponent, bool negative);

// PowerOfTenTable, whose entry k is the Real6 nearest to 10^(4k), is in real6_scale.h.

// 10^n for n in 0..38, built from the stored table by rounded times-ten steps, so not always
// the nearest Real6 to 10^n. Inline (real6_scale.h), from powers built at compile time.
constexpr Real6 PowerOfTen(int n);
// a x 10^n for n in -38..38 (a division by PowerOfTen(-n) for negative n); OutOfRange for other
// n. Inline (real6_scale.h, included at the end): the text conversions scale every number once.
constexpr Real6Result Real6Scale(Real6 a, int n);

}  // namespace gj

// The operation bodies and the inline definitions of the operations above.
#include "numeric/real6_internal.h"
#include "numeric/real6_scale.h"
