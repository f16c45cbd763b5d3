// The careful writer under the program's own signal handlers: a signal that ends the program
// while the write is under way leaves no temporary file and the old file or the new one, whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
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

struct Interruption {
  const char* name;
  int signal;
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
  *out << interruption.name;
}

// Each a signal whose default ends the program: the ones that came first, and some of those
// that join them (the real-time ones among them).
const Interruption kInterruptions[] = {
    {"Interrupt", SIGINT},      {"Terminate", SIGTERM}, {"HangUp", SIGHUP},
    {"Quit", SIGQUIT},          {"Alarm", SIGALRM},     {"User1", SIGUSR1},
    {"User2", SIGUSR2},         {"Profile", SIGPROF},   {"RealTimeFirst", SIGRTMIN},
    {"RealTimeLast", SIGRTMAX},
};

std::string NamingSuffix(TemporaryNaming naming) {
  return naming == TemporaryNaming::kNamed ? "_NamedTemporary" : "_UnnamedTemporary";
}

// The child's console, on /dev/null: its Start installs the program's handlers.
void StartConsole() {
  const int null = open("/dev/null", O_RDWR);
  static DescriptorConsole console(null, null);
  console.Start();
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

// How the child ended: through the signal itself, or by Ctrl+C's exit code.
bool EndedBy(int status, int signal) {
  if (signal == SIGINT) return WIFEXITED(status) && WEXITSTATUS(status) == kExitInterrupted;
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

volatile sig_atomic_t raisedSignal = 0;

void RaiseOnFileSizeLimit(int) {
  raise(raisedSignal);
}

// The write is stopped by a file size limit whose signal raises the one under test, once the
// temporary file exists; the console's handler removes it.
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
    StartConsole();
    const rlimit fileSize{kNewContent.size() / 2, kNewContent.size() / 2};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    raisedSignal = interruption.signal;
    signal(SIGXFSZ, RaiseOnFileSizeLimit);
    (void)WriteFileSafely(Path("f.dat"), kNewContent, naming);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(EndedBy(status, interruption.signal)) << status;
  EXPECT_EQ(test::DirectoryEntries(directory.Path()), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(test::ReadWholeFile(Path("f.dat")), kOldContent);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWriteTest,
                         testing::Combine(testing::ValuesIn(kInterruptions),
                                          testing::Values(TemporaryNaming::kUnnamedWhereSupported,
                                                          TemporaryNaming::kNamed)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  NamingSuffix(std::get<1>(info.param));
                         });

// A fault signal at the rename, once the replacement has a name (a test's seam raises it, as an
// abort or a fault there would): it is not held, its handler removes the named temporary file,
// and the signal ends the program by its default action; the old file is whole.
struct Fault {
  const char* name;
  int signal;
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's handler, there before the program's, reports a segmentation, bus or
// floating-point fault itself and exits.
constexpr bool kSanitizerReportsFaults = true;
#else
constexpr bool kSanitizerReportsFaults = false;
#endif

class FaultAtRenameTest : public testing::TestWithParam<std::tuple<Fault, TemporaryNaming>> {
 protected:
  std::string Path(std::string_view name) const { return directory.File(name); }
  test::TemporaryDirectory directory;
};

TEST_P(FaultAtRenameTest, LeavesNoTemporaryFileAndTheOldFileWhole) {
  const auto& [fault, naming] = GetParam();
  test::WriteWholeFile(Path("f.dat"), kOldContent);
  const pid_t pid = fork();
  if (pid == 0) {
    StartConsole();
    const int signal = fault.signal;
    (void)WriteFileSafely(Path("f.dat"), kNewContent, naming, [signal](WriteStep step) {
      if (step == WriteStep::kBeforeRename) raise(signal);
    });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == fault.signal) ||
              (kSanitizerReportsFaults && WIFEXITED(status)))
      << status;
  EXPECT_EQ(test::DirectoryEntries(directory.Path()), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(test::ReadWholeFile(Path("f.dat")), kOldContent);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultAtRenameTest,
    testing::Combine(testing::Values(Fault{"Abort", SIGABRT}, Fault{"Segmentation", SIGSEGV},
                                     Fault{"Bus", SIGBUS}, Fault{"FloatingPoint", SIGFPE},
                                     Fault{"Illegal", SIGILL}, Fault{"Trap", SIGTRAP},
                                     Fault{"BadSystemCall", SIGSYS}),
                     testing::Values(TemporaryNaming::kUnnamedWhereSupported,
                                     TemporaryNaming::kNamed)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + NamingSuffix(std::get<1>(info.param));
    });

// A signal sent at a random moment of the write, a few hundred times: the file is always the old
// one or the new one, and no temporary file is left. On the rename path that holds even for
// SIGKILL, which alone may leave a named temporary file (that never blocks a later write); a second
// hard link sends the write in place, where the signal must wait until the file is whole. The new
// content is shorter, so that a rewrite cut before its truncation shows.
struct SignalStorm {
  const char* name;
  int signal;
  bool secondLink;
  TemporaryNaming naming = TemporaryNaming::kNamed;
};

void PrintTo(const SignalStorm& storm, std::ostream* out) {
  *out << storm.name;
}

constexpr int kStormRounds = 200;
constexpr std::size_t kStormOldBytes = 1 << 18;
constexpr std::size_t kStormNewBytes = kStormOldBytes / 2;
// The signals fall from the start of the child to well after the time a whole write takes.
constexpr double kStormSpan = 1.5;
constexpr int kStormTimings = 3;
constexpr unsigned kStormSeed = 17;

class SignalStormTest : public testing::TestWithParam<SignalStorm> {
 protected:
  std::string Path(std::string_view name) const { return directory.File(name); }

  void PrepareOldFile() {
    for (const std::string& entry : test::DirectoryEntries(directory.Path())) {
      unlink(Path(entry).c_str());
    }
    test::WriteWholeFile(Path("f.dat"), kOld);
    if (GetParam().secondLink) link(Path("f.dat").c_str(), Path("link.dat").c_str());
  }

  // Forks a writer under the program's handlers, sends it the signal after `delay` (none: lets
  // it finish), and gives its wait status.
  int RunWriter(std::optional<std::chrono::nanoseconds> delay) {
    const pid_t pid = fork();
    if (pid == 0) {
      StartConsole();
      _exit(WriteFileSafely(Path("f.dat"), kNew, GetParam().naming));
    }
    if (delay) {
      std::this_thread::sleep_for(*delay);
      kill(pid, GetParam().signal);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  std::vector<std::string> ExpectedEntries() const {
    if (GetParam().secondLink) return {"f.dat", "link.dat"};
    return {"f.dat"};
  }

  test::TemporaryDirectory directory;
  const std::string kOld = std::string(kStormOldBytes, 'o');
  const std::string kNew = std::string(kStormNewBytes, 'n');
};

TEST_P(SignalStormTest, LeavesTheOldFileOrTheNewOneAndNoTemporaryFile) {
  using Clock = std::chrono::steady_clock;
  Clock::duration whole = Clock::duration::max();
  for (int run = 0; run < kStormTimings; ++run) {
    PrepareOldFile();
    const Clock::time_point start = Clock::now();
    const int status = RunWriter(std::nullopt);
    whole = std::min(whole, Clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(test::ReadWholeFile(Path("f.dat")), kNew);
  }
  const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(whole * kStormSpan);
  std::mt19937_64 random(kStormSeed);
  int old = 0;
  int replaced = 0;
  for (int round = 0; round < kStormRounds; ++round) {
    PrepareOldFile();
    const int status = RunWriter(std::chrono::nanoseconds(
        std::uniform_int_distribution<std::int64_t>(0, span.count())(random)));
    // A signal that comes before the child's handlers are in place ends it by its default action.
    const bool byDefault = WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal;
    ASSERT_TRUE(EndedBy(status, GetParam().signal) || byDefault ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "round " << round << ": status " << status;
    const std::string found = test::ReadWholeFile(Path("f.dat"));
    ASSERT_TRUE(found == kOld || found == kNew)
        << "round " << round << ": " << found.size() << " bytes, "
        << std::count(found.begin(), found.end(), 'n') << " of them new";
    if (GetParam().signal != SIGKILL) {
      ASSERT_EQ(test::DirectoryEntries(directory.Path()), ExpectedEntries()) << "round " << round;
    }
    ++(found == kOld ? old : replaced);
  }
  // Signals before and after the write, or the loop showed nothing.
  EXPECT_GT(old, 0);
  EXPECT_GT(replaced, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Storms, SignalStormTest,
    testing::Values(SignalStorm{"KilledOnTheRenamePath_UnnamedTemporary", SIGKILL, false,
                                TemporaryNaming::kUnnamedWhereSupported},
                    SignalStorm{"KilledOnTheRenamePath_NamedTemporary", SIGKILL, false},
                    SignalStorm{"InterruptedInPlace", SIGINT, true},
                    SignalStorm{"TerminatedInPlace", SIGTERM, true},
                    SignalStorm{"AlarmOnTheRenamePath", SIGALRM, false},
                    SignalStorm{"AlarmInPlace", SIGALRM, true},
                    SignalStorm{"User1OnTheRenamePath", SIGUSR1, false},
                    SignalStorm{"User1InPlace", SIGUSR1, true},
                    SignalStorm{"RealTimeOnTheRenamePath", SIGRTMIN, false},
                    SignalStorm{"RealTimeInPlace", SIGRTMIN, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
