#include "data/file_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "data/data_file.h"
#include "numeric/token_read.h"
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
    ASSERT_EQ(ReadIntegerLine(file), static_cast<std::int16_t>(10000 + k)) << "line " << k;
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

TEST(FileSource, TellsWhyAnOpenFailed) {
  test::TemporaryDirectory directory;
  test::WriteWholeFile(directory.File("plain"), "2");
  std::filesystem::create_directory(directory.File("folder"));
  FileSource file;
  EXPECT_FALSE(file.Open(directory.File("missing")));
  EXPECT_EQ(file.OpenError(), ENOENT);
  EXPECT_FALSE(file.Open(directory.File("plain/below")));
  EXPECT_EQ(file.OpenError(), ENOTDIR);
  EXPECT_FALSE(file.Open(directory.File("folder")));
  EXPECT_EQ(file.OpenError(), EISDIR);
  EXPECT_TRUE(file.Open(directory.File("plain")));
  EXPECT_EQ(file.OpenError(), 0);
}

// Standard input is read through a descriptor that the source does not own: the reader of R
// takes a system from it, and the descriptor stays open after Close.
TEST(FileSource, ABorrowedDescriptorIsReadAndLeftOpen) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string_view system = "2\n2\n1\n1\n3\n3\n4\nmore";
  ASSERT_EQ(write(ends[1], system.data(), system.size()), static_cast<ssize_t>(system.size()));
  close(ends[1]);
  SystemRead read;
  {
    FileSource file;
    file.Borrow(ends[0]);
    read = ReadSystem(file);
    file.Close();
  }
  EXPECT_TRUE(read.Complete());
  EXPECT_EQ(read.order, 2);
  EXPECT_TRUE(read.values.Value(5) == Real6FromInteger(4));
  EXPECT_NE(fcntl(ends[0], F_GETFD), -1) << "the descriptor was closed";
  close(ends[0]);
}

// A regular file open for reading is locked shared until Close: other readers share it, and a
// writer's exclusive lock waits. A borrowed descriptor is not locked: another process may hold
// the open, and its lock with it.
TEST(FileSource, LocksARegularFileSharedWhileOpenAndNoBorrowedOne) {
  test::TemporaryDirectory directory;
  const std::string path = directory.File("system");
  test::WriteWholeFile(path, "2\n2\n1\n1\n3\n3\n4\n");
  const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  FileSource file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(flock(other, LOCK_UN), 0);
  file.Close();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(flock(other, LOCK_UN), 0);

  const int borrowed = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(borrowed, 0);
  file.Borrow(borrowed);
  EXPECT_TRUE(ReadSystem(file).Complete());
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  file.Close();
  close(borrowed);
  close(other);
}

// Reading this process's memory from address 0 fails with an I/O error.
TEST(FileSource, AFailedReadEndsTheDataAndIsReported) {
  FileSource file;
  ASSERT_TRUE(file.Open("/proc/self/mem"));
  EXPECT_EQ(file.Peek(), kEndOfData);
  EXPECT_TRUE(file.ReadFailed());
  EXPECT_EQ(file.ReadError(), EIO);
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
