#pragma once
// The tests' reference of an exact value as the commands show it, written apart from the
// program's own: the decimal expansion by long division, the rounding at the last shown digit
// decided by the exact rest (a tie away from zero), the carry through nines on the digit string,
// and the layouts of a field written one position at a time. A value whose Real6 rounding is 0 is
// shown as 0.

#include <gmpxx.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/real6_rational.h"

namespace gj::test {

// Floating-point notation in a field keeps width - 6 significant digits, from 2 to 11.
constexpr int kShownWidthExtra = 6;
constexpr int kShownFewestDigits = 2;
constexpr int kShownMostDigits = 11;

inline mpq_class TenTo(int k) {
  mpz_class power = 1;
  for (int i = 0; i < std::abs(k); ++i) power *= 10;
  return k >= 0 ? mpq_class(power) : mpq_class(1, power);
}

// The digits of |q| from 10^top down to 10^bottom by long division, and the rest below them.
struct Expansion {
  std::string digits;
  mpq_class rest;  // |q| minus the value of the digits, in [0, 10^bottom)
};

inline Expansion Expand(const mpq_class& magnitude, int top, int bottom) {
  Expansion e;
  mpq_class rest = magnitude;
  for (int place = top; place >= bottom; --place) {
    const mpq_class unit = TenTo(place);
    int digit = 0;
    while (rest >= unit) {
      rest -= unit;
      ++digit;
    }
    e.digits += static_cast<char>('0' + digit);
  }
  e.rest = rest;
  return e;
}

// Adds one in the last place of a digit string; true when the carry ran past its first digit,
// which then needs a 1 in front.
inline bool AddOneInLastPlace(std::string& digits) {
  for (std::size_t k = digits.size(); k > 0; --k) {
    if (digits[k - 1] != '9') {
      ++digits[k - 1];
      return false;
    }
    digits[k - 1] = '0';
  }
  return true;
}

inline bool HalfOrMore(const mpq_class& rest, int bottom) {
  return 2 * rest >= TenTo(bottom);
}

// The text of WriteRealField's layouts for q, rounded once at its last shown digit, in the field.
inline std::string ShownReference(const mpq_class& q, int width, int decimals) {
  // A value that rounds to a Real6 of 0 is shown as 0.
  const mpq_class magnitude = abs(q) < UnderflowBound() ? mpq_class(0) : mpq_class(abs(q));
  const bool negative = sgn(q) < 0 && sgn(magnitude) != 0;
  std::string text;
  if (decimals >= 0) {
    // Every integer digit a value in the range has, and the decimals asked for.
    constexpr int kTop = 40;
    Expansion e = Expand(magnitude, kTop, -decimals);
    if (HalfOrMore(e.rest, -decimals)) AddOneInLastPlace(e.digits);
    std::string integer = e.digits.substr(0, kTop + 1);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    text = (negative ? "-" : "") + integer;
    if (decimals > 0) text += "." + e.digits.substr(kTop + 1);
  } else {
    const int digits = std::clamp(width - kShownWidthExtra, kShownFewestDigits, kShownMostDigits);
    int exponent = 0;
    std::string shown(static_cast<std::size_t>(digits), '0');
    if (sgn(magnitude) != 0) {
      while (magnitude >= TenTo(exponent + 1)) ++exponent;
      while (magnitude < TenTo(exponent)) --exponent;
      Expansion e = Expand(magnitude, exponent, exponent - digits + 1);
      if (HalfOrMore(e.rest, exponent - digits + 1) && AddOneInLastPlace(e.digits)) {
        e.digits = "1" + e.digits.substr(0, e.digits.size() - 1);
        ++exponent;
      }
      shown = e.digits;
    }
    text = std::string(negative ? "-" : " ") + shown[0] + "." + shown.substr(1) + "E" +
           (exponent < 0 ? "-" : "+") + static_cast<char>('0' + std::abs(exponent) / 10) +
           static_cast<char>('0' + std::abs(exponent) % 10);
  }
  const std::size_t padding =
      static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0));
  return std::string(padding, ' ') + text;
}

}  // namespace gj::test
