#pragma once
// Line input: the editing keys and their echo, as a pure state machine over keystrokes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/keystroke.h"

namespace gj {

inline constexpr std::size_t kMaxLineLength = 126;

class LineEditor {
 public:
  // Applies one keystroke and appends what the screen shows for it to `echo`. Returns true when
  // the keystroke completed the line (Enter, whose echo is CR LF).
  bool Apply(Keystroke key, std::string& echo);
  // The characters of the line so far, without its line end.
  std::string_view Line() const;
  // Starts a new line; the completed one is kept for Ctrl+D and Ctrl+F. A keystroke applied
  // after the line was completed starts a new line by itself.
  void Reset();

 private:
  void Append(char character, std::string& echo);
  void EraseLast(std::string& echo);
  bool Recall(std::string& echo);

  std::string line_;
  // The template that Ctrl+D and Ctrl+F bring back: the previous line, overwritten where this
  // line has been typed.
  std::array<char, kMaxLineLength> held_{};
  std::size_t heldLength_ = 0;
  bool completed_ = false;
};

}  // namespace gj
