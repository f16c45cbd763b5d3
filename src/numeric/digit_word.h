#pragma once
// Decimal digit characters as one 64-bit integer, for the readers of exact decimals.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "numeric/word_powers.h"

namespace gj {

inline constexpr std::size_t kWordDigits = 19;  // the most decimal digits that a 64-bit word holds
inline constexpr std::array<std::uint64_t, kWordDigits + 1> kWordPowersOfTen =
    WordPowers<10, kWordDigits + 1>();

// The value of at most kWordDigits characters '0'..'9': eight at a time as one little-endian
// word, whose bytes are combined in three multiplications (pairs, fours, eights), then one by one.
inline std::uint64_t DigitWord(std::string_view digits) {
  constexpr std::size_t kChunk = 8;
  std::uint64_t word = 0;
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + kChunk <= digits.size(); k += kChunk) {
      std::uint64_t v = 0;
      std::memcpy(&v, digits.data() + k, kChunk);
      v -= 0x3030303030303030u;
      v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
      v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
      v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
      word = word * kWordPowersOfTen[kChunk] + v;
    }
  }
  for (; k < digits.size(); ++k) word = word * 10 + static_cast<std::uint64_t>(digits[k] - '0');
  return word;
}

}  // namespace gj
