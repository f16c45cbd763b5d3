#pragma once
// The text streams that numbers are read from and written to: the console and the data file.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gj {

inline constexpr int kEndOfData = -1;

// The status of a number token that a reader refused.
inline constexpr std::uint16_t kInvalidNumericFormat = 106;

// A source read through a buffer that is refilled on demand: a console line, a file block.
class TextSource {
 public:
  virtual ~TextSource() = default;

  // The next character (0..255) without consuming it, or kEndOfData once the data has ended.
  int Peek() {
    if (position_ < buffer_.size()) return static_cast<unsigned char>(buffer_[position_]);
    return PeekAfterRefill();
  }
  // Consumes the character that Peek returned. A reader that takes a line end this way counts
  // it with CountLineEnd; any character taken ends the CR LF pairing of CountLineEnds.
  void Advance() {
    ++position_;
    afterCarriageReturn_ = false;
  }

  // The buffered characters not yet consumed, after a refill when none are left; empty once the
  // data has ended. Lets a reader scan a run of characters at once; Consume takes the first
  // `count` of them.
  std::string_view Buffered() {
    if (position_ >= buffer_.size() && PeekAfterRefill() == kEndOfData) return {};
    return {buffer_.data() + position_, buffer_.size() - position_};
  }
  void Consume(std::size_t count) { position_ += count; }

  // The pending input/output status: 0, or the code of a failed read (kInvalidNumericFormat for
  // a refused number). IoResult gives it and clears it.
  std::uint16_t IoResult() {
    const std::uint16_t status = ioStatus_;
    ioStatus_ = 0;
    return status;
  }
  bool IoPending() const { return ioStatus_ != 0; }
  void SetIoStatus(std::uint16_t status) { ioStatus_ = status; }

  // The line ends that the readers have consumed: CR, LF and CR LF are one each. The readers
  // report the line-end characters they consume through CountLineEnds.
  std::size_t LineEnds() const { return lineEnds_; }
  void CountLineEnds(std::string_view consumed);
  // One whole line end (CR, LF or CR LF) that the caller took and paired itself.
  void CountLineEnd() {
    ++lineEnds_;
    afterCarriageReturn_ = false;
  }

 protected:
  // The next piece of data; an empty view means the data has ended. The view must stay valid
  // until the next call.
  virtual std::string_view Refill() = 0;

 private:
  int PeekAfterRefill();

  std::string_view buffer_;
  std::size_t position_ = 0;
  bool ended_ = false;
  std::uint16_t ioStatus_ = 0;
  std::size_t lineEnds_ = 0;
  bool afterCarriageReturn_ = false;  // an LF next belongs to the CR counted last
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

}  // namespace gj
