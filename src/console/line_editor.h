#pragma once
// Line input: the editing keys and their echo, as a pure state machine over keystrokes.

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
  // Starts a new line; the completed one is kept for Ctrl+D and Ctrl+F.
  void Reset();

 private:
  // ... (owned by the line editor's implementer)
};

}  // namespace gj
