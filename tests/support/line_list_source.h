#pragma once
// A source whose data comes as the lines of a list, one a refill, the way the console hands out
// typed lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text_stream.h"

namespace gj::test {

class LineListSource : public TextSource {
 public:
  explicit LineListSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // How often the source was asked for more, and how many lines it has handed out.
  int Refills() const { return refills_; }
  std::size_t LinesTaken() const { return next_; }

 protected:
  std::string_view Refill() override {
    ++refills_;
    if (next_ == lines_.size()) return {};
    return lines_[next_++];
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  int refills_ = 0;
};

}  // namespace gj::test
