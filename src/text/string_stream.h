#pragma once
// Text streams over strings in memory: the data file's content as it is built, and fixed text
// read back.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text/text_stream.h"

namespace gj {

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

}  // namespace gj
