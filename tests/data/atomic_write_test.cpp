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
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "console/descriptor_console.h"
#include "console/process_cleanup.h"
#include "support/run_program.h"

namespace gj {

void PrintTo(TemporaryNaming naming, std::ostream* out) {
  *out << (naming == TemporaryNaming::kNamed ? "named" : "unnamed where supported");
}

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldContent = "old content, longer than the new one\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";
// Leftover temporary files named as an earlier version named them (pid and a counter).
constexpr int kLeftovers = 100;

std::string NamingSuffix(TemporaryNaming naming) {
  return naming == TemporaryNaming::kNamed ? "_NamedTemporary" : "_UnnamedTemporary";
}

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

  // A reader of a named pipe, opened before the write so that the write does not block.
  int reader = -1;

 protected:
  ~WriteFileSafelyTest() override {
    if (reader >= 0) close(reader);
  }

  test::TemporaryDirectory directory;
};

using Files = WriteFileSafelyTest&;

void OldFileWithMode(const std::string& path, mode_t mode) {
  test::WriteWholeFile(path, kOldContent);
  chmod(path.c_str(), mode);
}

// A file situation: what is there before the write, the name written, whether the write goes
// through, and what must hold of the files afterwards. A refused write must also leave every
// entry and the old file's content as they were.
struct FileSituation {
  const char* name;
  std::function<void(Files)> prepare;
  const char* target;
  bool written;
  std::function<void(Files)> check;
};

void PrintTo(const FileSituation& situation, std::ostream* out) {
  *out << situation.name;
}

class FileSituationTest
    : public WriteFileSafelyTest,
      public testing::WithParamInterface<std::tuple<FileSituation, TemporaryNaming>> {};

TEST_P(FileSituationTest, GivesTheOutcomeAndTheFilesAfterwards) {
  const auto& [situation, naming] = GetParam();
  const ScopedUmask mask(027);
  const std::string target = Path(situation.target);
  situation.prepare(*this);
  const std::vector<std::string> before = Entries();
  std::error_code loop;
  const bool hadFile = fs::is_regular_file(target, loop);
  EXPECT_EQ(WriteFileSafely(target, kNewContent, naming), situation.written);
  if (!situation.written) {
    EXPECT_EQ(Entries(), before);
    if (hadFile) {
      EXPECT_EQ(test::ReadWholeFile(target), kOldContent);
    }
  }
  situation.check(*this);
}

const FileSituation kSituations[] = {
    FileSituation{"ANewFileGetsTheModeOfAPlainCreate", [](Files) {}, "new.dat", true,
                  [](Files f) {
                    EXPECT_EQ(test::ReadWholeFile(f.Path("new.dat")), kNewContent);
                    EXPECT_EQ(PermissionBits(f.Path("new.dat")), 0640u);
                    EXPECT_EQ(f.Entries(), std::vector<std::string>{"new.dat"});
                  }},
    FileSituation{"AReplacedFileKeepsItsPermissionBits",
                  [](Files f) { OldFileWithMode(f.Path("old.dat"), 0604); }, "old.dat", true,
                  [](Files f) {
                    EXPECT_EQ(test::ReadWholeFile(f.Path("old.dat")), kNewContent);
                    EXPECT_EQ(PermissionBits(f.Path("old.dat")), 0604u);
                    EXPECT_EQ(f.Entries(), std::vector<std::string>{"old.dat"});
                  }},
    FileSituation{
        "FollowsSymbolicLinksAndKeepsThem",
        [](Files f) {
          test::WriteWholeFile(f.Path("real.dat"), kOldContent);
          fs::create_symlink("real.dat", f.Path("relative"));
          fs::create_symlink("relative", f.Path("chain"));
        },
        "chain", true,
        [](Files f) {
          EXPECT_EQ(test::ReadWholeFile(f.Path("real.dat")), kNewContent);
          EXPECT_TRUE(fs::is_symlink(f.Path("chain")));
          EXPECT_TRUE(fs::is_symlink(f.Path("relative")));
          EXPECT_EQ(f.Entries(), (std::vector<std::string>{"chain", "real.dat", "relative"}));
        }},
    FileSituation{"ALinkToNothingCreatesTheFileItNames",
                  [](Files f) {
                    fs::create_directory(f.Path("sub"));
                    fs::create_symlink(f.Path("sub/made.dat"), f.Path("absolute"));
                  },
                  "absolute", true,
                  [](Files f) {
                    EXPECT_EQ(test::ReadWholeFile(f.Path("sub/made.dat")), kNewContent);
                    EXPECT_TRUE(fs::is_symlink(f.Path("absolute")));
                  }},
    // A file that is not a regular one (a device, here a named pipe) cannot be renamed over.
    FileSituation{"AFileThatIsNotRegularIsWrittenDirectly",
                  [](Files f) {
                    ASSERT_EQ(mkfifo(f.Path("pipe").c_str(), 0644), 0);
                    f.reader = open(f.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
                    ASSERT_GE(f.reader, 0);
                  },
                  "pipe", true,
                  [](Files f) {
                    std::string received(kNewContent.size() + 1, '\0');
                    const ssize_t count = read(f.reader, received.data(), received.size());
                    received.resize(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
                    EXPECT_EQ(received, kNewContent);
                    EXPECT_TRUE(fs::is_fifo(f.Path("pipe")));
                    EXPECT_EQ(f.Entries(), std::vector<std::string>{"pipe"});
                  }},
    // Root may write any file; one that grants write to nobody is still refused.
    FileSituation{"AReadOnlyFileIsRefused", [](Files f) { OldFileWithMode(f.Path("f.dat"), 0444); },
                  "f.dat", false,
                  [](Files f) { EXPECT_EQ(PermissionBits(f.Path("f.dat")), 0444u); }},
    FileSituation{"AFileWithNoBitsAtAllIsRefused",
                  [](Files f) { OldFileWithMode(f.Path("f.dat"), 0); }, "f.dat", false,
                  [](Files f) { EXPECT_EQ(PermissionBits(f.Path("f.dat")), 0u); }},
    FileSituation{"ADirectoryIsRefused", [](Files f) { fs::create_directory(f.Path("f.dat")); },
                  "f.dat", false, [](Files f) { EXPECT_TRUE(fs::is_empty(f.Path("f.dat"))); }},
    FileSituation{"AMissingDirectoryIsRefused", [](Files) {}, "missing/f.dat", false,
                  [](Files f) { EXPECT_TRUE(f.Entries().empty()); }},
    FileSituation{"ALinkLoopIsRefused",
                  [](Files f) {
                    fs::create_symlink("loop2", f.Path("f.dat"));
                    fs::create_symlink("f.dat", f.Path("loop2"));
                  },
                  "f.dat", false, [](Files) {}},
    FileSituation{"LeftoverTemporaryFilesWithTheWritersPidBlockNothing",
                  [](Files f) {
                    OldFileWithMode(f.Path("f.dat"), 0644);
                    for (int counter = 0; counter < kLeftovers; ++counter) {
                      test::WriteWholeFile(f.Path(".f.dat." + std::to_string(getpid()) + "." +
                                                  std::to_string(counter) + ".tmp"),
                                           "left over");
                    }
                  },
                  "f.dat", true,
                  [](Files f) {
                    EXPECT_EQ(test::ReadWholeFile(f.Path("f.dat")), kNewContent);
                    // The leftovers are another run's.
                    EXPECT_EQ(f.Entries().size(), kLeftovers + 1u);
                  }},
};

INSTANTIATE_TEST_SUITE_P(Situations, FileSituationTest,
                         testing::Combine(testing::ValuesIn(kSituations),
                                          testing::Values(TemporaryNaming::kUnnamedWhereSupported,
                                                          TemporaryNaming::kNamed)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  NamingSuffix(std::get<1>(info.param));
                         });

template <int Signal>
void RaiseOnFileSizeLimit(int) {
  raise(Signal);
}

struct Interruption {
  const char* name;
  int signal;
  void (*raiser)(int);
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
  *out << interruption.name;
}

// A signal that arrives while the temporary file is being written: the console's handler removes
// the file. The write is stopped by a file size limit whose signal raises the one under test.
class InterruptedWriteTest
    : public WriteFileSafelyTest,
      public testing::WithParamInterface<std::tuple<Interruption, TemporaryNaming>> {};

TEST_P(InterruptedWriteTest, LeavesNoTemporaryFile) {
  const auto& [interruption, naming] = GetParam();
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
    signal(SIGXFSZ, interruption.raiser);
    WriteFileSafely(Path("f.dat"), kNewContent, naming);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (interruption.signal == SIGINT) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitInterrupted);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == interruption.signal);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(test::ReadWholeFile(Path("f.dat")), kOldContent);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedWriteTest,
    testing::Combine(
        testing::Values(Interruption{"Interrupt", SIGINT, &RaiseOnFileSizeLimit<SIGINT>},
                        Interruption{"Terminate", SIGTERM, &RaiseOnFileSizeLimit<SIGTERM>},
                        Interruption{"HangUp", SIGHUP, &RaiseOnFileSizeLimit<SIGHUP>},
                        Interruption{"Quit", SIGQUIT, &RaiseOnFileSizeLimit<SIGQUIT>}),
        testing::Values(TemporaryNaming::kUnnamedWhereSupported, TemporaryNaming::kNamed)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + NamingSuffix(std::get<1>(info.param));
    });

}  // namespace
}  // namespace gj
