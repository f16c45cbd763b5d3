#pragma once
// The names of the control bytes that the program reads or writes: the keys of line input, the
// line ends, the bell, the end-of-data mark and the lead byte of escape sequences.

#include <cstdint>

namespace gj {

enum ControlByte : std::uint8_t {
  kNul = 0,
  kCtrlA = 1,  // line input: erase the line
  kCtrlD = 4,  // line input: bring back one held character
  kCtrlF = 6,  // line input: bring back the rest of the held characters
  kBell = 7,
  kBackspace = 8,
  kTab = 9,
  kLineFeed = 10,
  kCarriageReturn = 13,  // also the key code of Enter
  kCtrlS = 19,           // line input: erase one character, as Backspace
  kEndOfDataMark = 26,   // Ctrl+Z: nothing is read past it
  kEscape = 27,
  kSpace = 32,  // the first printable character
  kDelete = 127,
};

}  // namespace gj
