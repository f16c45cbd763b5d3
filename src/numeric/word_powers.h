#pragma once
// The powers Base^0 .. Base^(Count - 1) of one base in 64-bit words, made at compile time: the
// tables of powers of ten and five that the digit work of the text forms and the exact solver use.

#include <array>
#include <cstddef>
#include <cstdint>

namespace gj {

template <std::uint64_t Base, std::size_t Count>
constexpr std::array<std::uint64_t, Count> WordPowers() {
  std::array<std::uint64_t, Count> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= Base;  // the step after the last may wrap, as unsigned words do
  }
  return powers;
}

}  // namespace gj
