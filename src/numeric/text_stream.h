#pragma once
// The text streams that numbers are read from and written to: the console and the data file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "bytes/control_bytes.h"

namespace gj {

inline constexpr int kEndOfData = -1;

// A source read through a buffer that is refilled on demand: a console line, a file block.
class TextSource {
 public:
  virtual ~TextSource() = default;

  // The next character (0..255) without consuming it, or kEndOfData once the data has ended.
  int Peek() {
    if (position_ < buffer_.size()) return static_cast<unsigned char>(buffer_[position_]);
    return PeekAfterRefill();
  }
  // Consumes the character that Peek returned.
  void Advance() { ++position_; }

  // The buffered characters not yet consumed, after a refill when none are left; empty once the
  // data has ended. Lets a reader scan a run of characters at once; Consume takes the first
  // `count` of them.
  std::string_view Buffered() {
    if (position_ >= buffer_.size() && PeekAfterRefill() == kEndOfData) return {};
    return {buffer_.data() + position_, buffer_.size() - position_};
  }
  void Consume(std::size_t count) { position_ += count; }

  // The pending input/output status: 0, or the code of a failed read (106 for a bad number).
  std::uint16_t IoStatus = 0;
  // Set by every token read: true when it found no token because the data ended or a
  // character 26 came.
  bool TokenMissing = false;

 protected:
  // The next piece of data; an empty view means the data has ended. The view must stay valid
  // until the next call.
  virtual std::string_view Refill() = 0;

 private:
  int PeekAfterRefill();

  std::string_view buffer_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

// Every line written, on the screen and in the data file, ends with CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";

// A target that text is written to; every line ends with CR LF.
class TextTarget {
 public:
  virtual ~TextTarget() = default;
  virtual void Write(std::string_view text) = 0;
  void WriteLineEnd() { Write(kLineEnd); }
  void WriteLine(std::string_view text) {
    Write(text);
    WriteLineEnd();
  }
};

// A source over fixed text, handed out in pieces of at most `piece` characters (to exercise the
// refills that a file read goes through).
class StringSource : public TextSource {
 public:
  explicit StringSource(std::string text, std::size_t piece = 4096)
      : text_(std::move(text)), piece_(piece == 0 ? 1 : piece) {}

 protected:
  std::string_view Refill() override;

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t next_ = 0;
};

class StringTarget : public TextTarget {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Consumes the rest of the current line and its line end: up to and including the first CR or
// LF, and an LF right after that CR, so CR, CR LF and LF each end one line. Stops before a
// character 26 and at the end of the data.
void SkipRestOfLine(TextSource& source);

// Reads the characters of one line, keeping at most `limit` of them, then skips to the next
// line. Reading stops before a character 26 and at the end of the data. The pending IoStatus
// neither blocks it nor is changed by it.
std::string ReadLineText(TextSource& source, std::size_t limit);

// A field of up to this many characters goes out in one write; a wider one pads in chunks.
inline constexpr std::size_t kJoinedFieldLimit = 128;

// Writes the text right-aligned in a field: width - length blanks first when the width is
// larger. Nothing is ever cut off; a width of 0 or below writes the text alone.
void WriteRightAligned(TextTarget& target, std::string_view text, int width);

}  // namespace gj
