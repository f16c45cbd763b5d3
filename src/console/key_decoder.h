#pragma once
// Turns the bytes that a terminal sends into keystrokes. A pure state machine: bytes go in one at a
// time, keystrokes come out, and a partial escape sequence waits until more bytes come or the
// reader reports that none came within the delay.

#include <cstdint>
#include <optional>

#include "console/keystroke.h"

namespace gj {

class KeyDecoder {
 public:
  // Feeds one byte read from the terminal.
  void Push(std::uint8_t byte);
  // No further byte came within the delay: a pending lone Esc, or a cut-off sequence, is resolved.
  void Expire();
  // True while a partial sequence waits for more bytes.
  bool Waiting() const;
  // The next decoded keystroke, if one is ready.
  std::optional<Keystroke> Next();

 private:
  // ... (owned by the decoder's implementer)
};

}  // namespace gj
