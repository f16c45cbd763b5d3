#pragma once
// The data file as a text source: read through a buffer of one block, refilled on demand.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "data/descriptor.h"
#include "text/text_stream.h"

namespace gj {

inline constexpr std::size_t kFileBlockSize = 4096;

class FileSource : public TextSource {
 public:
  FileSource() = default;
  ~FileSource() override = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Opens the named file for reading only; false when it cannot be opened or is a directory.
  // A regular file is locked (shared) until Close, once no writer holds it (data/file_lock.h);
  // where another process holds the lock for the whole wait, the file is open unlocked. A source
  // that is not open has no data.
  bool Open(const std::string& path);
  // Reads a descriptor that is already open (standard input); Close leaves it open. It is not
  // locked: its lock would be that of whoever else shares the open.
  void Borrow(int fd);
  void Close();
  // Why the last Open failed: its errno, EISDIR for a directory; 0 after a success.
  int OpenError() const { return openError_; }
  // A read of the file system failed; the data ended there. ReadError is its errno.
  bool ReadFailed() const { return readError_ != 0; }
  int ReadError() const { return readError_; }
  // The file is open without its lock: another process held it.
  bool Unlocked() const { return unlocked_; }
  int Fd() const { return fd_; }
  // Called after each block read from the file (a test's seam into a read under way).
  void WatchBlocks(std::function<void()> afterBlock) { afterBlock_ = std::move(afterBlock); }

 protected:
  std::string_view Refill() override;

 private:
  int fd_ = -1;       // the descriptor read: the owned one, or a borrowed one
  Descriptor owned_;  // an Open's own descriptor, closed by Close
  int openError_ = 0;
  int readError_ = 0;
  bool unlocked_ = false;
  std::function<void()> afterBlock_;
  std::array<char, kFileBlockSize> block_{};
};

// The probe of R: true when the named file can be opened for reading. Nothing is shown, and
// nothing is locked.
bool FileExists(const std::string& path);

}  // namespace gj
