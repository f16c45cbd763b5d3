#pragma once
// What the text conversions of numbers give: the value, how much of the text is left after it,
// and for a text that is refused, why.

#include <cstddef>
#include <cstdint>

#include "numeric/real6_types.h"

namespace gj {

enum class ConversionStatus : std::uint8_t {
  Ok,
  NotANumber,     // the text does not have the form of a number
  BeyondRange,    // the number, or its exponent, lies beyond what its type holds
  TooManyDigits,  // digits that overflow before the last one: an integer's, a real's accumulation
};

struct IntegerConversion {
  std::int32_t value = 0;
  std::size_t unconsumed = 0;  // characters of the text left after the number
  ConversionStatus status = ConversionStatus::Ok;
  constexpr bool Failed() const { return status != ConversionStatus::Ok; }
};

struct RealConversion {
  Real6 value;
  std::size_t unconsumed = 0;
  ConversionStatus status = ConversionStatus::Ok;
  constexpr bool Failed() const { return status != ConversionStatus::Ok; }
};

}  // namespace gj
