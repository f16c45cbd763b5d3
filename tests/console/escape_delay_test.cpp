// The console in terminal mode, in this process, on a pseudo-terminal: a lone Esc comes once the
// escape delay after its byte is over, however often the wait for a further byte is woken
// meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "bytes/control_bytes.h"
#include "console/descriptor_console.h"
#include "support/pseudo_terminal.h"
#include "support/signal_action.h"

namespace gj {
namespace {

// What wakes the wait: a signal that interrupts the reading thread's poll, or a continue that
// another thread takes, whose handler wakes the poll through the job-control descriptor alone.
enum class WakeUp { kInterruptingSignal, kContinue };

struct WakeUpCase {
  const char* name;
  WakeUp wakeUp;
};

void PrintTo(const WakeUpCase& c, std::ostream* out) {
  *out << c.name;
}

// Far more wake-ups, and far longer, than the delay: a delay that started again after each would
// end only after the last.
constexpr int kWakeUps = 500;
constexpr auto kBetweenWakeUps = std::chrono::milliseconds(2);

// A signal whose default is to do nothing and that the console leaves alone: the ending signals
// (SIGALRM among them) end the program under the console's handlers.
constexpr int kInterruptingSignal = SIGURG;

void Interrupted(int) {}

class EscapeDelayTest : public testing::TestWithParam<WakeUpCase> {};

// /dev/null as the screen, closed when it goes.
class NullScreen {
 public:
  NullScreen() : fd_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
  ~NullScreen() {
    if (fd_ >= 0) close(fd_);
  }
  NullScreen(const NullScreen&) = delete;
  NullScreen& operator=(const NullScreen&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

TEST_P(EscapeDelayTest, CountsFromTheEscAcrossWakeUps) {
  const test::PseudoTerminal pty = test::OpenPseudoTerminal();
  ASSERT_TRUE(pty.Opened());
  const NullScreen screen;
  ASSERT_GE(screen.Fd(), 0);
  const test::ScopedSignalAction interrupt(kInterruptingSignal, Interrupted);
  {
    DescriptorConsole console(pty.Terminal(), screen.Fd());
    console.Start();
    ASSERT_TRUE(console.TerminalMode());
    ASSERT_EQ(write(pty.Master(), "\x1b", 1), 1);

    const pthread_t reader = pthread_self();
    std::atomic<bool> keyCame = false;
    int wokenUp = 0;
    std::thread waker([&] {
      for (; wokenUp < kWakeUps && !keyCame; ++wokenUp) {
        if (GetParam().wakeUp == WakeUp::kInterruptingSignal) {
          pthread_kill(reader, kInterruptingSignal);
        } else {
          pthread_kill(pthread_self(), SIGCONT);
        }
        std::this_thread::sleep_for(kBetweenWakeUps);
      }
    });
    const Keystroke key = console.ReadKeystroke();
    keyCame = true;
    waker.join();
    EXPECT_EQ(key, (Keystroke{0, kEscape}));
    EXPECT_LT(wokenUp, kWakeUps) << "the Esc came only after the last wake-up";
    console.Finish();
  }
}

INSTANTIATE_TEST_SUITE_P(WakeUps, EscapeDelayTest,
                         testing::Values(WakeUpCase{"Signal", WakeUp::kInterruptingSignal},
                                         WakeUpCase{"Continue", WakeUp::kContinue}),
                         [](const testing::TestParamInfo<WakeUpCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace gj
