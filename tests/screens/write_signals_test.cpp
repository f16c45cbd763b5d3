// The careful writer under the program's own signal handlers: a signal that ends the program
// while the temporary file is being written leaves no temporary file and the old file whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/descriptor_console.h"
#include "data/atomic_write.h"
#include "process/ending_signals.h"
#include "support/run_program.h"

namespace gj {
namespace {

constexpr std::string_view kOldContent = "old content, longer than the new one\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";

template <int Signal>
void RaiseOnFileSizeLimit(int) {
  raise(Signal);
}

struct Interruption {
  const char* name;
  int signal;
  void (*raiser)(int);
};

// The write is stopped by a file size limit whose signal raises the one under test; the console's
// handler removes the temporary file.
class InterruptedWriteTest
    : public testing::TestWithParam<std::tuple<Interruption, TemporaryNaming>> {
 protected:
  std::string Path(std::string_view name) const { return directory.File(name); }
  test::TemporaryDirectory directory;
};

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
    (void)WriteFileSafely(Path("f.dat"), kNewContent, naming);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (interruption.signal == SIGINT) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitInterrupted);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == interruption.signal);
  }
  EXPECT_EQ(test::DirectoryEntries(directory.Path()), std::vector<std::string>{"f.dat"});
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
      const bool named = std::get<1>(info.param) == TemporaryNaming::kNamed;
      return std::string(std::get<0>(info.param).name) +
             (named ? "_NamedTemporary" : "_UnnamedTemporary");
    });

}  // namespace
}  // namespace gj
