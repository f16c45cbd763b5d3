/*
 * Backs a console with real descriptors inside the test process, so that its input is complete
 * before it is built and its output can be reread while it is in use.
 */
#include "support/stream_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "support/run_program.h"

namespace gj::test {
namespace {

// Returns void because ASSERT_GT leaves the function by a plain return; the caller then carries
// on.
void WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    ASSERT_GT(count, 0);
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace

StreamConsole::StreamConsole(std::string_view input, Input kind, int outputFd)
    : ownsOutput_(outputFd < 0) {
  output_ = ownsOutput_ ? memfd_create("console-output", MFD_CLOEXEC) : outputFd;
  if (kind == Input::kPipe) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    // Nothing reads the pipe yet, so input beyond its capacity would block here; kFile avoids
    // that.
    WriteFully(ends[1], input);
    close(ends[1]);
    input_ = ends[0];
  } else {
    input_ = memfd_create("console-input", MFD_CLOEXEC);
    WriteFully(input_, input);
    lseek(input_, 0, SEEK_SET);
  }
  console_.emplace(input_, output_);
}

StreamConsole::~StreamConsole() {
  // The console goes first, while its descriptors are still open; an output descriptor passed in
  // stays open for the caller.
  console_.reset();
  close(input_);
  if (ownsOutput_) close(output_);
}

std::string StreamConsole::Output() const {
  return ReadFromStart(output_);
}

std::string StreamConsole::FlushedOutput() {
  console_->Flush();
  return Output();
}

std::string RunOnConsole(std::string_view keys, const std::function<void(Console&)>& command) {
  StreamConsole console(keys, StreamConsole::Input::kFile);
  console.Get().Start();
  command(console.Get());
  console.Get().Finish();
  return console.Output();
}

}  // namespace gj::test
