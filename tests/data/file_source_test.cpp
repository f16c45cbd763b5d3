#include "data/file_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "numeric/number_text.h"
#include "support/run_program.h"

namespace gj {
namespace {

TEST(FileSource, ReadsNumbersAcrossBlockBoundaries) {
  test::TemporaryDirectory directory;
  // Lines of 7 bytes do not divide the block size, so numbers straddle the block ends.
  constexpr int kCount = 3 * static_cast<int>(kFileBlockSize) / 7;
  std::string text;
  for (int k = 0; k < kCount; ++k) text += std::to_string(10000 + k) + "\r\n";
  test::WriteWholeFile(directory.File("numbers"), text);
  FileSource file;
  ASSERT_TRUE(file.Open(directory.File("numbers")));
  for (int k = 0; k < kCount; ++k) {
    std::int16_t value = 0;
    bool ok = false;
    ReadIntegerLine(file, value, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(value, static_cast<std::int16_t>(10000 + k)) << "line " << k;
  }
  EXPECT_EQ(file.Peek(), kEndOfData);
  EXPECT_FALSE(file.ReadFailed());
}

TEST(FileSource, ASourceThatIsNotOpenHasNoData) {
  FileSource file;
  EXPECT_EQ(file.Peek(), kEndOfData);
  test::TemporaryDirectory directory;
  EXPECT_FALSE(file.Open(directory.File("missing")));
  EXPECT_EQ(file.Peek(), kEndOfData);
}

// Reading this process's memory from address 0 fails with an I/O error.
TEST(FileSource, AFailedReadEndsTheDataAndIsReported) {
  FileSource file;
  ASSERT_TRUE(file.Open("/proc/self/mem"));
  EXPECT_EQ(file.Peek(), kEndOfData);
  EXPECT_TRUE(file.ReadFailed());
}

TEST(FileExists, ProbesForReadingOnly) {
  test::TemporaryDirectory directory;
  test::WriteWholeFile(directory.File("plain"), "2");
  test::WriteWholeFile(directory.File("read-only"), "2");
  std::filesystem::permissions(directory.File("read-only"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(directory.File("folder"));
  EXPECT_TRUE(FileExists(directory.File("plain")));
  EXPECT_TRUE(FileExists(directory.File("read-only")));
  EXPECT_FALSE(FileExists(directory.File("folder")));
  EXPECT_FALSE(FileExists(directory.File("missing")));
  EXPECT_FALSE(FileExists(directory.File("missing/plain")));
}

}  // namespace
}  // namespace gj
