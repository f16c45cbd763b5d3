#include "data/atomic_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/descriptor_console.h"
#include "console/process_cleanup.h"
#include "support/run_program.h"

namespace gj {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldContent = "old content, longer than the new one\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";

mode_t PermissionBits(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }

 private:
  mode_t previous_;
};

class WriteFileSafelyTest : public testing::Test {
 public:
  // Every entry of the directory, temporary files (which begin with a point) included.
  std::vector<std::string> Entries() const { return test::DirectoryEntries(directory.Path()); }
  std::string Path(std::string_view name) const { return directory.File(name); }

 protected:
  test::TemporaryDirectory directory;
};

TEST_F(WriteFileSafelyTest, ANewFileGetsTheModeOfAPlainCreate) {
  const ScopedUmask mask(027);
  ASSERT_TRUE(WriteFileSafely(Path("new.dat"), kNewContent));
  EXPECT_EQ(test::ReadWholeFile(Path("new.dat")), kNewContent);
  EXPECT_EQ(PermissionBits(Path("new.dat")), 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"new.dat"});
}

TEST_F(WriteFileSafelyTest, AReplacedFileKeepsItsPermissionBits) {
  test::WriteWholeFile(Path("old.dat"), kOldContent);
  chmod(Path("old.dat").c_str(), 0604);
  ASSERT_TRUE(WriteFileSafely(Path("old.dat"), kNewContent));
  EXPECT_EQ(test::ReadWholeFile(Path("old.dat")), kNewContent);
  EXPECT_EQ(PermissionBits(Path("old.dat")), 0604u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"old.dat"});
}

TEST_F(WriteFileSafelyTest, FollowsSymbolicLinksAndKeepsThem) {
  test::WriteWholeFile(Path("real.dat"), kOldContent);
  fs::create_symlink("real.dat", Path("relative"));
  fs::create_symlink("relative", Path("chain"));
  ASSERT_TRUE(WriteFileSafely(Path("chain"), kNewContent));
  EXPECT_EQ(test::ReadWholeFile(Path("real.dat")), kNewContent);
  EXPECT_TRUE(fs::is_symlink(Path("chain")));
  EXPECT_TRUE(fs::is_symlink(Path("relative")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"chain", "real.dat", "relative"}));
}

TEST_F(WriteFileSafelyTest, ALinkToNothingCreatesTheFileItNames) {
  fs::create_directory(Path("sub"));
  fs::create_symlink(Path("sub/made.dat"), Path("absolute"));
  ASSERT_TRUE(WriteFileSafely(Path("absolute"), kNewContent));
  EXPECT_EQ(test::ReadWholeFile(Path("sub/made.dat")), kNewContent);
  EXPECT_TRUE(fs::is_symlink(Path("absolute")));
}

// A file that is not a regular one (a device, here a named pipe) cannot be renamed over.
TEST_F(WriteFileSafelyTest, AFileThatIsNotRegularIsWrittenDirectly) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
  const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(WriteFileSafely(Path("pipe"), kNewContent));
  std::string received(kNewContent.size() + 1, '\0');
  const ssize_t count = read(reader, received.data(), received.size());
  close(reader);
  EXPECT_EQ(received.substr(0, static_cast<std::size_t>(std::max<ssize_t>(count, 0))), kNewContent);
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});
}

// Targets that are refused: the old file, if any, stays as it was and nothing is left behind.
struct RefusedCase {
  const char* name;
  std::function<void(const WriteFileSafelyTest&, const std::string& target)> prepare;
  const char* target;
};

class RefusedTargetTest : public WriteFileSafelyTest,
                          public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTargetTest, LeavesEverythingAsItWas) {
  const std::string target = Path(GetParam().target);
  GetParam().prepare(*this, target);
  const std::vector<std::string> before = Entries();
  std::error_code loop;
  const bool hadFile = fs::is_regular_file(target, loop);
  EXPECT_FALSE(WriteFileSafely(target, kNewContent));
  EXPECT_EQ(Entries(), before);
  if (hadFile) {
    EXPECT_EQ(test::ReadWholeFile(target), kOldContent);
  }
}

void OldFileWithMode(const std::string& target, mode_t mode) {
  test::WriteWholeFile(target, kOldContent);
  chmod(target.c_str(), mode);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTargetTest,
    testing::Values(
        // Root may write any file; one that grants write to nobody is still refused.
        RefusedCase{"ReadOnly", [](auto&, auto& t) { OldFileWithMode(t, 0444); }, "f.dat"},
        RefusedCase{"NoBitsAtAll", [](auto&, auto& t) { OldFileWithMode(t, 0); }, "f.dat"},
        RefusedCase{"Directory", [](auto&, auto& t) { fs::create_directory(t); }, "f.dat"},
        RefusedCase{"MissingDirectory", [](auto&, auto&) {}, "missing/f.dat"},
        RefusedCase{"LinkLoop",
                    [](auto& test, auto& t) {
                      fs::create_symlink("loop2", t);
                      fs::create_symlink("f.dat", test.Path("loop2"));
                    },
                    "f.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

template <int Signal>
void RaiseOnFileSizeLimit(int) {
  raise(Signal);
}

// A signal that arrives while the temporary file is being written: the console's handler removes
// the file. The write is stopped by a file size limit whose signal raises the one under test.
class InterruptedWriteTest : public WriteFileSafelyTest,
                             public testing::WithParamInterface<std::pair<int, void (*)(int)>> {};

TEST_P(InterruptedWriteTest, LeavesNoTemporaryFile) {
  test::WriteWholeFile(Path("f.dat"), kOldContent);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    DescriptorConsole console(null, null);
    console.Start();
    const rlimit fileSize{kNewContent.size() / 2, kNewContent.size() / 2};
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    setrlimit(RLIMIT_CORE, &noCore);
    signal(SIGXFSZ, GetParam().second);
    WriteFileSafely(Path("f.dat"), kNewContent);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (GetParam().first == SIGINT) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitInterrupted);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().first);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(test::ReadWholeFile(Path("f.dat")), kOldContent);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWriteTest,
                         testing::Values(std::pair{SIGINT, &RaiseOnFileSizeLimit<SIGINT>},
                                         std::pair{SIGTERM, &RaiseOnFileSizeLimit<SIGTERM>},
                                         std::pair{SIGHUP, &RaiseOnFileSizeLimit<SIGHUP>},
                                         std::pair{SIGQUIT, &RaiseOnFileSizeLimit<SIGQUIT>}),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
}  // namespace gj
