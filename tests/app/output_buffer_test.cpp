// The output buffer of the commands for scripts: what is written arrives in order, across full
// buffers and pieces larger than the buffer, and a failed write is kept.

#include "app/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/run_program.h"

namespace gj {
namespace {

TEST(OutputBuffer, WritesEverythingInOrder) {
  test::TemporaryDirectory directory;
  const std::string path = directory.File("out");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    OutputBuffer output(fd);
    // Lines of 7 bytes do not divide the capacity, so one of them straddles each flush.
    for (int k = 0; expected.size() < 3 * OutputBuffer::kCapacity; ++k) {
      const std::string line = std::to_string(100000 + k) + "\n";
      output.Write(line);
      expected += line;
    }
    const std::string large(OutputBuffer::kCapacity + 1, 'x');
    output.Write(large);
    output.Write("end\n");
    expected += large + "end\n";
    EXPECT_TRUE(output.Flush());
  }
  close(fd);
  EXPECT_EQ(test::ReadWholeFile(path), expected);
}

TEST(OutputBuffer, KeepsTheErrorOfAFailedWrite) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full on this machine";
  OutputBuffer output(full);
  output.Write("lost\n");
  EXPECT_FALSE(output.Failed());
  EXPECT_FALSE(output.Flush());
  EXPECT_TRUE(output.Failed());
  EXPECT_EQ(output.Error(), ENOSPC);
  output.Write("dropped\n");
  EXPECT_FALSE(output.Flush());
  close(full);
}

}  // namespace
}  // namespace gj
