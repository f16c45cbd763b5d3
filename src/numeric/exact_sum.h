#pragma once
// Sums of Real6 values and of products of two, without any rounding: every Real6 is an integer
// of 40 bits times a power of two, so each term is added into one wide fixed-point integer whose
// lowest bit is the smallest unit that a product can have. The result leaves as a double.

#include <array>
#include <cstdint>

#include "numeric/real6.h"
#include "numeric/wide_integer.h"

namespace gj {

class ExactSum {
 public:
  // 64-bit limbs, lowest first. A product of two Real6 values is an 80-bit integer times 2^k
  // with k from -334 up, so its lowest bit reaches 2^-334 and its highest 2^254: the 640 bits
  // hold that span with room for the carries of a long sum and for the sign (two's complement).
  static constexpr int kLimbs = 10;
  static constexpr int kLowestPower = -334;

  void Add(Real6 value);
  void AddProduct(Real6 a, Real6 b) { Accumulate(a, b, false); }
  void SubtractProduct(Real6 a, Real6 b) { Accumulate(a, b, true); }

  bool IsZero() const;
  // The sum rounded to a double (within a unit or two in its last place).
  double ToDouble() const;

 private:
  void Accumulate(Real6 a, Real6 b, bool subtract);
  // magnitude x 2^(position + kLowestPower), added or subtracted.
  void Place(Uint128 magnitude, int position, bool subtract);

  std::array<std::uint64_t, kLimbs> limbs_{};
};

}  // namespace gj
