/*
 * Collects text and writes it out in order, keeping the error of a failed write, after which
 * nothing more goes out.
 */
#include "app/output_buffer.h"

#include <cerrno>

#include "bytes/write_all.h"

namespace gj {

OutputBuffer::OutputBuffer(int fd) : fd_(fd) {
  buffer_.reserve(kCapacity);
}

void OutputBuffer::Write(std::string_view text) {
  if (Failed()) return;
  if (buffer_.size() + text.size() > kCapacity) {
    Flush();
    // With 30000 bytes held, a text of 40000 flushes them and is then collected; one of 65536 goes
    // straight out.
    if (text.size() >= kCapacity) return WriteOut(text);
  }
  buffer_.append(text);
}

bool OutputBuffer::Flush() {
  if (!buffer_.empty()) WriteOut(buffer_);
  buffer_.clear();
  return !Failed();
}

void OutputBuffer::WriteOut(std::string_view bytes) {
  if (Failed()) return;
  if (!WriteAll(fd_, bytes)) error_ = errno;
}

}  // namespace gj
