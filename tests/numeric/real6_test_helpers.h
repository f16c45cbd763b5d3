#pragma once
// Shared by the Real6 tests: hexadecimal bit patterns, field access written independently of the
// number core, seeded operand generators, an exact rounding check with 128-bit integers and the
// addition's steps followed literally.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "numeric/real6.h"

namespace gj {

// Failing expectations show the six bytes, as in the tables.
inline std::string HexText(Real6 x) {
  std::string text;
  for (std::uint8_t byte : x.bytes) {
    std::array<char, 4> digits{};
    std::snprintf(digits.data(), digits.size(), "%02X", static_cast<unsigned>(byte));
    if (!text.empty()) text += ' ';
    text += digits.data();
  }
  return text;
}

inline const char* StatusName(Real6Status status) {
  switch (status) {
    case Real6Status::Ok:
      return "Ok";
    case Real6Status::Overflow:
      return "Overflow";
    case Real6Status::ZeroDivisor:
      return "ZeroDivisor";
    case Real6Status::OutOfRange:
      return "OutOfRange";
  }
  return "?";
}

inline void PrintTo(Real6 x, std::ostream* os) {
  *os << HexText(x);
}
inline void PrintTo(const Real6Result& r, std::ostream* os) {
  *os << StatusName(r.status) << ' ' << HexText(r.value);
}

}  // namespace gj

namespace gj::test {

__extension__ typedef unsigned __int128 Wide;

// "81 00 00 00 00 00" -> bytes 0 to 5.
inline Real6 Hex(std::string_view text) {
  Real6 x;
  std::size_t byte = 0;
  int nibbles = 0;
  for (char c : text) {
    if (c == ' ') continue;
    const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
    x.bytes[byte] = static_cast<std::uint8_t>((x.bytes[byte] << 4) | digit);
    if (++nibbles % 2 == 0) ++byte;
  }
  return x;
}

// A table line: the expected result, as bytes in hexadecimal or a failure status.
struct Expected {
  const char* hex;
  Real6Status status = Real6Status::Ok;
};

inline Real6Result ExpectedResult(Expected e) {
  return {e.status == Real6Status::Ok ? Hex(e.hex) : Real6{}, e.status};
}

// A line of the operation tables: the operands in hexadecimal (b "" for an operation of one
// operand) and the expected result.
// The statuses of the tables' failing cases.
inline constexpr Real6Status kOverflow = Real6Status::Overflow;
inline constexpr Real6Status kZeroDivisor = Real6Status::ZeroDivisor;
inline constexpr Real6Status kOutOfRange = Real6Status::OutOfRange;

struct OperationCase {
  const char* name;
  const char* a;
  const char* b;
  Expected want;
};

// Every table case has a name: it names the test and stands for the case in a failure message.
template <typename Case>
requires requires(const Case& c) {
  std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

inline constexpr std::uint64_t kOne = std::uint64_t{1};
inline constexpr std::uint64_t kMinSignificand = kOne << 39;
inline constexpr std::uint64_t kSignificandLimit = kOne << 40;
// Significand units are 2^(exponent - 168): the bias and the 39 fraction bits.
inline constexpr int kUnitOffset = 168;

struct Fields {
  bool negative = false;
  int exponent = 0;               // 0 for zero
  std::uint64_t significand = 0;  // 2^39 .. 2^40 - 1, with the hidden bit
};

inline Fields Decode(Real6 x) {
  std::uint64_t fraction = 0;
  for (int i = 1; i <= 5; ++i) fraction |= std::uint64_t{x.bytes[i]} << (8 * (i - 1));
  fraction &= kMinSignificand - 1;
  return {(x.bytes[5] >> 7) != 0, x.bytes[0], kMinSignificand + fraction};
}

inline Real6 Encode(Fields f) {
  Real6 x;
  const std::uint64_t fraction = f.significand - kMinSignificand;
  x.bytes[0] = static_cast<std::uint8_t>(f.exponent);
  for (int i = 1; i <= 5; ++i) x.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  if (f.negative) x.bytes[5] |= 0x80;
  return x;
}

// Seeded operands: random fields, with the significand drawn from patterns that reach the
// rounding corners (all ones, powers of two, long runs of zeros or ones at the bottom).
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t Bits() { return engine_(); }
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }

  std::uint64_t Significand() {
    const std::uint64_t fraction = Bits() & (kMinSignificand - 1);
    const int run = Below(40);
    const std::uint64_t low = (kOne << run) - 1;
    switch (Below(8)) {
      case 0:
        return kSignificandLimit - 1;
      case 1:
        return kMinSignificand;
      case 2:
        return kMinSignificand | (fraction & ~low);
      case 3:
        return kMinSignificand | fraction | low;
      case 4:
        return kMinSignificand | (kOne << Below(39)) | (kOne << Below(39));
      default:
        return kMinSignificand | fraction;
    }
  }

  Real6 WithExponent(int exponent) { return Encode({(Bits() & 1) != 0, exponent, Significand()}); }

  // Any value; about one in 64 is zero, and exponents 1 and 255 come up more often.
  Real6 Any() {
    switch (Below(64)) {
      case 0:
        return Real6{};
      case 1:
        return WithExponent(1);
      case 2:
        return WithExponent(255);
      default:
        return WithExponent(1 + Below(255));
    }
  }

 private:
  std::mt19937_64 engine_;
};

// A magnitude numerator / denominator x 2^exponent, held exactly.
struct Exact {
  Wide numerator = 0;
  Wide denominator = 1;
  int exponent = 0;
};

inline int BitLength(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The sign of n x 2^k - m x 2^j, for n, m below 2^127.
inline int CompareScaled(Wide n, int k, Wide m, int j) {
  if (n == 0 || m == 0) return (n != 0) - (m != 0);
  const int lengthN = BitLength(n) + k;
  const int lengthM = BitLength(m) + j;
  if (lengthN != lengthM) return lengthN < lengthM ? -1 : 1;
  // Equal lengths: aligning the exponents keeps both below 2^128.
  if (k > j) n <<= (k - j);
  if (j > k) m <<= (j - k);
  return (n > m) - (n < m);
}

// The sign of v - (quarters / 4) x 2^(exponent - 168).
inline int CompareWithQuarters(const Exact& v, Wide quarters, int exponent) {
  return CompareScaled(v.numerator, v.exponent, quarters * v.denominator,
                       exponent - kUnitOffset - 2);
}

inline constexpr int kMaxExponent = 255;
inline constexpr int kMinExponent = 1;

// The exact product of the two significands, scaled by both exponents.
inline Exact ExactProduct(Real6 a, Real6 b) {
  const Fields fa = Decode(a);
  const Fields fb = Decode(b);
  return {Wide{fa.significand} * fb.significand, 1, fa.exponent + fb.exponent - 2 * kUnitOffset};
}

// The exact quotient of the two significands, scaled by both exponents; b is not zero.
inline Exact ExactQuotient(Real6 a, Real6 b) {
  const Fields fa = Decode(a);
  const Fields fb = Decode(b);
  return {fa.significand, fb.significand, fa.exponent - fb.exponent};
}

// Whether `got` is v (with the given sign) rounded to the nearest Real6, halfway cases away from
// zero: overflow when v reaches the midpoint above the largest magnitude, six zero bytes when it
// lies below the midpoint under the smallest.
inline ::testing::AssertionResult IsNearest(const Real6Result& got, bool negative, const Exact& v) {
  const Wide maxQuarters = 4 * Wide{kSignificandLimit - 1};
  const bool overflows = CompareWithQuarters(v, maxQuarters + 2, kMaxExponent) >= 0;
  const bool underflows = CompareWithQuarters(v, 4 * Wide{kMinSignificand} - 1, kMinExponent) < 0;
  if (overflows || underflows) {
    const Real6Result want{Real6{}, overflows ? Real6Status::Overflow : Real6Status::Ok};
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(got) << ", want "
                                         << ::testing::PrintToString(want);
  }
  if (!got.Ok() || got.value.IsZero()) {
    return ::testing::AssertionFailure()
           << "got " << ::testing::PrintToString(got) << ", want a non-zero value";
  }
  const Fields f = Decode(got.value);
  // The neighbour below a power of two lies half as far away.
  const Wide below = 4 * Wide{f.significand} - (f.significand == kMinSignificand ? 1 : 2);
  const Wide above = 4 * Wide{f.significand} + 2;
  if (f.negative != negative || CompareWithQuarters(v, below, f.exponent) < 0 ||
      CompareWithQuarters(v, above, f.exponent) >= 0) {
    return ::testing::AssertionFailure()
           << "got " << ::testing::PrintToString(got) << ", not the nearest value";
  }
  return ::testing::AssertionSuccess();
}

// The addition steps followed literally, one bit at a time.
inline Real6Result ReferenceAdd(Real6 a, Real6 b) {
  if (b.bytes[0] == 0) return {a.bytes[0] == 0 ? Real6{} : a};
  if (a.bytes[0] == 0) return {b};
  const Fields fa = Decode(a);
  const Fields fb = Decode(b);
  const bool aLarger = fa.exponent > fb.exponent;
  const Fields large = aLarger ? fa : fb;
  const Fields small = aLarger ? fb : fa;
  const int d = large.exponent - small.exponent;
  if (d >= 41) return {aLarger ? a : b};
  const std::uint64_t largeFrame = large.significand * 256;
  std::uint64_t smallFrame = small.significand * 256;
  for (int i = 0; i < d; ++i) smallFrame /= 2;

  std::uint64_t m = 0;
  int e = large.exponent;
  bool negative = large.negative;
  if (large.negative == small.negative) {
    m = largeFrame + smallFrame;
    if (m >= (kOne << 48)) {
      m /= 2;
      e += 1;
    }
  } else {
    if (smallFrame < largeFrame) {
      m = largeFrame - smallFrame;
    } else {
      m = smallFrame - largeFrame;
      negative = small.negative;
    }
    if (m == 0) return {};
    while (m < (kOne << 47)) {
      m *= 2;
      e -= 1;
      if (e == 0) return {};
    }
  }
  m += 128;
  if (m >= (kOne << 48)) {
    m = kOne << 47;
    e += 1;
  }
  if (e > 255) return {Real6{}, Real6Status::Overflow};
  return {Encode({negative, e, m / 256})};
}

// Operand pairs whose exponents differ by 0 to 45, so that every shift of the smaller frame
// and the passing-through beyond 40 are reached.
struct AddPair {
  Real6 a;
  Real6 b;
};

inline AddPair NearPair(OperandSource& source) {
  const Real6 a = source.Any();
  const int exponent = a.bytes[0] + (source.Below(91) - 45);
  if (exponent < 1 || exponent > 255) return {a, source.Any()};
  return {a, source.WithExponent(exponent)};
}

}  // namespace gj::test
