#pragma once
// The exact bytes of the screens that the data commands write, built from their parts, and the
// keys that drive them.

#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.h"

namespace gj::test {

inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
inline constexpr std::string_view kLineEnd = "\r\n";

// A menu key with its echo and the empty line after it.
inline std::string KeyEcho(char key) {
  return std::string(1, key) + "\r\n\r\n";
}

// A notice line, the bell and the pause for Enter.
inline std::string Notice(std::string_view text) {
  return std::string(text) + "\r\n\a CR:\r\n";
}

inline std::string ExitScreen(std::string_view fileName = "TMP.DAT") {
  return MenuScreen("10", " 4", fileName) + KeyEcho('E') + "Exit\r\n";
}

// An integer in a field of two, as every prompt shows it.
inline std::string Width2(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? " " + text : text;
}

// One row of the augmented system as typed: the N coefficients, then the right-hand side.
using TypedRow = std::vector<std::string>;

// The keys of M for a system typed row by row, every answer accepted.
inline std::string ManualInputKeys(const std::vector<TypedRow>& rows) {
  std::string keys = "M" + std::to_string(rows.size()) + "\n";
  for (const TypedRow& row : rows) {
    for (const std::string& value : row) keys += value + "\n";
  }
  return keys;
}

// The screen of M for the same system, from the key echo to the last answer.
inline std::string ManualInputScreen(const std::vector<TypedRow>& rows) {
  const int n = static_cast<int>(rows.size());
  std::string screen = KeyEcho('M') + std::string(kClearScreen) + "INPUT:\r\n\r\n";
  screen += "Number of rows <2..20>  : " + std::to_string(n) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    screen += "\r\nrow " + Width2(i) + ":\r\n";
    for (int j = 1; j <= n; ++j) {
      screen += "A(" + Width2(i) + "," + Width2(j) + ") = " + rows[i - 1][j - 1] + "\r\n";
    }
    screen += "B(" + Width2(i) + ")    = " + rows[i - 1][n] + "\r\n";
  }
  return screen;
}

// The regular system 2x + y = 3, x + 3y = 4.
inline const std::vector<TypedRow> kRegularSystem = {{"2", "1", "3"}, {"1", "3", "4"}};

// A data file line: a value in floating-point notation of width 17.
inline std::string FileLine(std::string_view value) {
  return std::string(value) + "\r\n";
}

// The file W writes for kRegularSystem.
inline std::string RegularSystemFile() {
  return "2\r\n" + FileLine(" 2.0000000000E+00") + FileLine(" 1.0000000000E+00") +
         FileLine(" 1.0000000000E+00") + FileLine(" 3.0000000000E+00") +
         FileLine(" 3.0000000000E+00") + FileLine(" 4.0000000000E+00");
}

}  // namespace gj::test
