#pragma once
// Standard output of the commands for scripts: a text target that collects what is written and
// hands it to the descriptor in large writes.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_stream.h"

namespace gj {

class OutputBuffer final : public TextTarget {
 public:
  static constexpr std::size_t kCapacity = 65536;

  explicit OutputBuffer(int fd);
  ~OutputBuffer() override = default;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Collected; written out when the buffer is full. Once a write has failed, text is dropped.
  void Write(std::string_view text) override;
  // Writes what is collected; false once a write has failed.
  bool Flush();
  bool Failed() const { return error_ != 0; }
  // The errno of the failed write.
  int Error() const { return error_; }

 private:
  void WriteOut(std::string_view bytes);

  int fd_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace gj
