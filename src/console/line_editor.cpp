/*
 * Builds one input line from keystrokes and appends the matching screen output to the caller's
 * echo string. Typed characters go into the line and, at the same position, into a template left
 * by the previous line, from which Recall copies characters back. A completed line stays readable
 * until the next keystroke or Reset.
 */
#include "console/line_editor.h"

#include <algorithm>
#include <cstdint>

#include "bytes/control_bytes.h"
#include "text/text_stream.h"

namespace gj {
namespace {

constexpr std::string_view kEraseEcho = "\b \b";

}  // namespace

bool LineEditor::Apply(Keystroke key, std::string& echo) {
  if (completed_) {
    Reset();
  }
  const std::uint8_t code = key.charCode;
  if (code >= kSpace) {
    if (line_.size() < kMaxLineLength) {
      // Must come before Append, which moves the index on. With HELLO held, typing J and then
      // Ctrl+F gives JELLO.
      held_[line_.size()] = static_cast<char>(code);
      Append(static_cast<char>(code), echo);
    }
    return false;
  }
  switch (code) {
    case kBackspace:  // Backspace and Ctrl+S erase one character
    case kCtrlS:
      EraseLast(echo);
      break;
    case kEscape:  // Esc and Ctrl+A erase the line
    case kCtrlA:
      while (!line_.empty()) {
        EraseLast(echo);
      }
      break;
    case kCtrlD:
      Recall(echo);
      break;
    case kCtrlF:
      while (Recall(echo)) {
      }
      break;
    case kCarriageReturn:  // Enter
      // The completed line becomes the template.
      heldLength_ = line_.size();
      completed_ = true;
      echo += kLineEnd;
      return true;
    default:
      break;  // Ctrl+Z, other control codes and keys without a character
  }
  return false;
}

std::string_view LineEditor::Line() const {
  return line_;
}

void LineEditor::Reset() {
  line_.clear();
  completed_ = false;
}

void LineEditor::Append(char character, std::string& echo) {
  line_ += character;
  heldLength_ = std::max(heldLength_, line_.size());
  echo += character;
}

// The template is left alone, so Ctrl+D can bring the erased character back.
void LineEditor::EraseLast(std::string& echo) {
  if (!line_.empty()) {
    line_.pop_back();
    echo += kEraseEcho;
  }
}

// Needs no length check, as heldLength_ never exceeds kMaxLineLength.
bool LineEditor::Recall(std::string& echo) {
  if (line_.size() >= heldLength_) {
    return false;
  }
  Append(held_[line_.size()], echo);
  return true;
}

}  // namespace gj
