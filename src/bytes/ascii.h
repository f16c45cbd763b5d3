#pragma once
// Character classes of ASCII; bytes outside it have no case and are no digits.

namespace gj {

constexpr bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace gj
