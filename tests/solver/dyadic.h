#pragma once
// Exact rationals for the accuracy tests: every Real6 is an integer times a power of two, and so
// is every sum and product of them. A value is n x 2^e, with n a big integer held as a sign and
// a magnitude in 32-bit digits. Written apart from the number core: a Real6 is decoded from its
// bytes by the tests' own decoding (support/real6_rational.h).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/real6.h"
#include "support/real6_rational.h"

namespace gj::test {

class Dyadic {
 public:
  Dyadic() = default;

  static Dyadic FromReal6(Real6 x) {
    Dyadic d;
    const Real6Parts parts = PartsOfReal6(x);
    if (parts.significand == 0) return d;
    d.digits_ = {static_cast<std::uint32_t>(parts.significand),
                 static_cast<std::uint32_t>(parts.significand >> 32)};
    d.exponent_ = parts.unitExponent;
    d.negative_ = parts.negative;
    return d;
  }

  static Dyadic FromInteger(std::int64_t n) {
    Dyadic d;
    // Negating after the cast to unsigned keeps the lowest int64 defined: its magnitude 2^63 does
    // not fit the signed type.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : n;
    d.digits_ = {static_cast<std::uint32_t>(magnitude),
                 static_cast<std::uint32_t>(magnitude >> 32)};
    d.negative_ = n < 0;
    d.Trim();
    return d;
  }

  bool IsZero() const { return digits_.empty(); }
  Dyadic Abs() const {
    Dyadic d = *this;
    d.negative_ = false;
    return d;
  }
  Dyadic Negated() const {
    Dyadic d = *this;
    d.negative_ = !d.negative_ && !d.IsZero();
    return d;
  }

  friend Dyadic operator+(Dyadic a, Dyadic b) {
    if (a.IsZero()) return b;
    if (b.IsZero()) return a;
    // The smaller exponent lets both magnitudes stay integers: 3 x 2^0 + 1 x 2^-1 becomes 6 + 1 at
    // exponent -1, which is 7 x 2^-1.
    const int exponent = std::min(a.exponent_, b.exponent_);
    a.ShiftTo(exponent);
    b.ShiftTo(exponent);
    Dyadic sum;
    sum.exponent_ = exponent;
    if (a.negative_ == b.negative_) {
      sum.digits_ = AddMagnitudes(a.digits_, b.digits_);
      sum.negative_ = a.negative_;
    } else if (CompareMagnitudes(a.digits_, b.digits_) >= 0) {
      sum.digits_ = SubtractMagnitudes(a.digits_, b.digits_);
      sum.negative_ = a.negative_;
    } else {
      sum.digits_ = SubtractMagnitudes(b.digits_, a.digits_);
      sum.negative_ = b.negative_;
    }
    sum.Trim();
    return sum;
  }
  friend Dyadic operator-(const Dyadic& a, const Dyadic& b) { return a + b.Negated(); }

  friend Dyadic operator*(const Dyadic& a, const Dyadic& b) {
    Dyadic product;
    if (a.IsZero() || b.IsZero()) return product;
    product.digits_.assign(a.digits_.size() + b.digits_.size(), 0);
    for (std::size_t i = 0; i < a.digits_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.digits_.size(); ++j) {
        // This cannot overflow: with every term at its largest, (2^32 - 1)^2 + 2 (2^32 - 1) is
        // exactly 2^64 - 1.
        const std::uint64_t t =
            std::uint64_t{a.digits_[i]} * b.digits_[j] + product.digits_[i + j] + carry;
        product.digits_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      product.digits_[i + b.digits_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.exponent_ = a.exponent_ + b.exponent_;
    product.negative_ = a.negative_ != b.negative_;
    product.Trim();
    return product;
  }

  friend bool operator<(const Dyadic& a, const Dyadic& b) {
    const Dyadic difference = a - b;
    return difference.negative_ && !difference.IsZero();
  }

  double ToDouble() const {
    double value = 0;
    // The top three digits hold more than a double's 53 bits.
    const std::size_t top = digits_.size();
    // Written as k + 3 > top, not k > top - 3, so that the unsigned arithmetic does not wrap when
    // there are fewer than three digits.
    for (std::size_t k = top; k > 0 && k + 3 > top; --k) {
      value +=
          std::ldexp(static_cast<double>(digits_[k - 1]), exponent_ + 32 * static_cast<int>(k - 1));
    }
    return negative_ ? -value : value;
  }

 private:
  using Digits = std::vector<std::uint32_t>;

  // Gives zero a single form: no digits, not negative, exponent 0. Low zero digits stay, so equal
  // values may still differ in digits and exponent.
  void Trim() {
    while (!digits_.empty() && digits_.back() == 0) digits_.pop_back();
    if (digits_.empty()) {
      negative_ = false;
      exponent_ = 0;
    }
  }

  // Multiplies the magnitude by 2^(exponent_ - exponent), which is not negative.
  void ShiftTo(int exponent) {
    const int shift = exponent_ - exponent;
    const std::size_t whole = static_cast<std::size_t>(shift / 32);
    // A multiple of 32 needs its own path below, as shifting a 32-bit digit by 32 is undefined.
    // Shifting the digit 0x80000000 by 33 gives one whole zero digit and one bit: {0, 0, 1}.
    const int bits = shift % 32;
    Digits shifted(whole, 0);
    std::uint32_t carry = 0;
    for (std::uint32_t digit : digits_) {
      shifted.push_back(bits == 0 ? digit : (digit << bits) | carry);
      carry = bits == 0 ? 0 : digit >> (32 - bits);
    }
    if (carry != 0) shifted.push_back(carry);
    digits_ = shifted;
    exponent_ = exponent;
  }

  static int CompareMagnitudes(const Digits& a, const Digits& b) {
    // More digits mean a larger magnitude only because neither operand has leading zeros.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t k = a.size(); k > 0; --k) {
      if (a[k - 1] != b[k - 1]) return a[k - 1] < b[k - 1] ? -1 : 1;
    }
    return 0;
  }

  static Digits AddMagnitudes(const Digits& a, const Digits& b) {
    // The extra digit takes the last carry; when it stays zero, the caller's Trim removes it.
    Digits sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < sum.size(); ++k) {
      const std::uint64_t t = carry + (k < a.size() ? a[k] : 0) + (k < b.size() ? b[k] : 0);
      sum[k] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    return sum;
  }

  // a - b for a magnitude not below b's.
  static Digits SubtractMagnitudes(const Digits& a, const Digits& b) {
    Digits difference(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      std::int64_t t = std::int64_t{a[k]} - (k < b.size() ? b[k] : 0) - borrow;
      borrow = t < 0 ? 1 : 0;
      // Borrows 2^32 from the next digit: {0, 1} - {1} gives {0xFFFFFFFF, 0}, whose top zero is
      // left to the caller's Trim.
      if (t < 0) t += std::int64_t{1} << 32;
      difference[k] = static_cast<std::uint32_t>(t);
    }
    return difference;
  }

  bool negative_ = false;
  Digits digits_;  // least significant first; empty for zero
  int exponent_ = 0;
};

inline Dyadic Max(const Dyadic& a, const Dyadic& b) {
  return a < b ? b : a;
}

}  // namespace gj::test
