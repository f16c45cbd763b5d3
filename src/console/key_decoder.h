#pragma once
// Turns the bytes that a terminal sends into keystrokes. A pure state machine: bytes go in one at a
// time, keystrokes come out, and a partial escape sequence waits until more bytes come or the
// reader reports that none came within the delay.
//
// Keys with a character (printable, control bytes, UTF-8 of a code page 437 glyph) give that
// character code. Keys that the terminal sends as escape sequences give character code 0 and the
// scan code whose KeyTranslationTable entry is the key's code; keys without an entry, and unknown
// sequences, give scan code 03h, whose entry is 0. An ESC before a whole sequence (as terminals
// send Alt with a cursor or function key) gives the Alt code of that key.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "bytes/utf8.h"
#include "console/keystroke.h"

namespace gj {

class KeyDecoder {
 public:
  // Feeds one byte read from the terminal; true when a partial sequence began with it, which then
  // waits for the delay of its own, also where the byte ended another one (a third ESC, an ESC
  // after a cut-off UTF-8 character).
  bool Push(std::uint8_t byte);
  // No further byte came within the delay: a pending lone Esc, or a cut-off sequence, is resolved.
  void Expire();
  // True while a partial sequence waits for more bytes.
  bool Waiting() const;
  // The next decoded keystroke, if one is ready.
  std::optional<Keystroke> Next();

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,         // ESC seen
    kCsi,            // ESC [
    kSs3,            // ESC O
    kLinuxFunction,  // ESC [ [ (the Linux console's F1 to F5)
    kUtf8,           // inside a multi-byte character
  };

  // The numeric parameters of a CSI or SS3 sequence; only the first two are ever meaningful.
  struct Parameters {
    std::array<int, 2> values{};
    int count = 0;
    bool unusable = false;  // a private marker, an intermediate byte or a third parameter
  };

  // Each tells, as Push does, whether a partial sequence began with the byte.
  bool PushGround(std::uint8_t byte);
  bool PushEscape(std::uint8_t byte);
  bool PushSequence(std::uint8_t byte);
  bool PushUtf8(std::uint8_t byte);
  void AddParameterByte(std::uint8_t byte);
  void FinishSequence(std::uint8_t finalByte);
  bool SequenceEmpty() const;
  void Emit(Keystroke key);
  // Emits what an escape state ends in, as Alt with it after a second ESC.
  void EmitEscaped(Keystroke key);

  State state_ = State::kGround;
  bool altPrefix_ = false;  // ESC ESC: the sequence that follows is a key with Alt
  Parameters parameters_;
  Utf8Decoder utf8_;
  std::deque<Keystroke> ready_;
};

}  // namespace gj
