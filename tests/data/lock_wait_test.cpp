// A lock on the data file that another process holds and does not give up: W gives up after
// kLockWait and leaves the old file whole; a reader waits as long, then reads without the lock,
// and takes no system that a rewrite in place cut in two.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "data/atomic_write.h"
#include "data/data_file.h"
#include "data/file_lock.h"
#include "support/lock_holder.h"
#include "support/run_program.h"

namespace gj {
namespace {

constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";

// A system of order 2 whose values stand far apart, after empty lines that the reader skips, so
// that one read takes many blocks; each value's token is the first digit followed by its index.
std::string PaddedSystem(char first, std::size_t padding) {
  std::string text = "2\r\n";
  for (int k = 0; k < 6; ++k) {
    text += std::string(padding, '\n');
    text += first + std::to_string(k) + "\r\n";
  }
  return text;
}

constexpr std::size_t kPadding = 20'000;

using Clock = std::chrono::steady_clock;

struct HeldLockCase {
  const char* name;
  int operation;    // the other process's lock
  bool secondLink;  // W rewrites in place, else it replaces by rename
};

void PrintTo(const HeldLockCase& c, std::ostream* out) {
  *out << c.name;
}

class HeldLockTest : public testing::TestWithParam<HeldLockCase> {
 protected:
  test::TemporaryDirectory directory;
};

// Within the bound, not for ever: W fails after the wait, with nothing changed.
TEST_P(HeldLockTest, WGivesUpAfterTheWaitAndLeavesTheFileWhole) {
  const std::string path = directory.File("f.dat");
  const std::string old = PaddedSystem('1', 10);
  test::WriteWholeFile(path, old);
  if (GetParam().secondLink) std::filesystem::create_hard_link(path, directory.File("link.dat"));
  const test::LockHolder holder(path, GetParam().operation);
  ASSERT_TRUE(holder.Held());
  const auto started = Clock::now();
  EXPECT_EQ(WriteFileSafely(path, kNewContent), EWOULDBLOCK);
  const auto waited = Clock::now() - started;
  EXPECT_GE(waited, kLockWait);
  EXPECT_LT(waited, 2 * kLockWait);
  EXPECT_EQ(test::ReadWholeFile(path), old);
  EXPECT_EQ(test::DirectoryEntries(directory.Path()).size(), GetParam().secondLink ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldLockTest,
                         testing::Values(HeldLockCase{"ExclusiveByRename", LOCK_EX, false},
                                         HeldLockCase{"ExclusiveInPlace", LOCK_EX, true},
                                         HeldLockCase{"SharedByRename", LOCK_SH, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader beside another process's lock, while a rewrite in place (a test's seam after each
// block read) changes the file under it: on the first block only, or on every block.
enum class Rewrites { kNone, kOnce, kAlways };

struct UnlockedReadCase {
  const char* name;
  int operation;
  Rewrites rewrites;
  bool unlocked;        // read without the lock
  ReadProblem problem;  // the outcome
  char first;           // the first digit of the tokens of the system read
};

void PrintTo(const UnlockedReadCase& c, std::ostream* out) {
  *out << c.name;
}

class UnlockedReadTest : public testing::TestWithParam<UnlockedReadCase> {
 protected:
  test::TemporaryDirectory directory;
};

TEST_P(UnlockedReadTest, ReadsOneSystemWholeOrFails) {
  const UnlockedReadCase& c = GetParam();
  const std::string path = directory.File("f.dat");
  const std::array<std::string, 2> systems = {PaddedSystem('1', kPadding),
                                              PaddedSystem('2', kPadding + kPadding / 3)};
  test::WriteWholeFile(path, systems[0]);
  const test::LockHolder holder(path, c.operation);
  ASSERT_TRUE(holder.Held());
  int rewritten = 0;
  const std::function<void()> rewrite = [&] {
    if (c.rewrites == Rewrites::kNone || (c.rewrites == Rewrites::kOnce && rewritten > 0)) return;
    ++rewritten;
    // In place: the same inode, truncated and written again.
    test::WriteWholeFile(path, systems[static_cast<std::size_t>(rewritten % 2)]);
  };
  const auto started = Clock::now();
  const SystemRead read = ReadSystemFile(path, SystemForm::DataFile, LongTokens::Refuse, rewrite);
  EXPECT_EQ(read.unlocked, c.unlocked);
  EXPECT_EQ(Clock::now() - started >= kLockWait, c.unlocked);
  ASSERT_EQ(read.problem, c.problem);
  if (!read.Complete()) return;
  ASSERT_EQ(read.values.Count(), 6u);
  for (std::size_t k = 0; k < read.values.Count(); ++k) {
    EXPECT_EQ(read.values.Token(k), c.first + std::to_string(k)) << "a torn system";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, UnlockedReadTest,
    testing::Values(UnlockedReadCase{"ASharedLockIsShared", LOCK_SH, Rewrites::kNone, false,
                                     ReadProblem::None, '1'},
                    UnlockedReadCase{"AnExclusiveLockIsWaitedForThenReadWithout", LOCK_EX,
                                     Rewrites::kNone, true, ReadProblem::None, '1'},
                    UnlockedReadCase{"AFileRewrittenDuringTheReadIsReadAgain", LOCK_EX,
                                     Rewrites::kOnce, true, ReadProblem::None, '2'},
                    UnlockedReadCase{"AFileThatKeepsChangingIsRefused", LOCK_EX, Rewrites::kAlways,
                                     true, ReadProblem::FileChanged, '1'}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
