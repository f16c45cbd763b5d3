// The built program on a pseudo-terminal: raw mode, real escape sequences, the echo as code page
// 437 glyphs, line editing, and the terminal's settings restored on every way out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "pty_child.h"
#include "support/run_program.h"

namespace gj::test {
namespace {

constexpr int kExitInterrupted = 255;

struct MenuKey {
  const char* name;
  std::string bytes;
  std::string echo;  // the key code's glyph in UTF-8
};

// Raw mode as the console sets it: no line discipline but the interrupt character.
TEST(TerminalMode, RawWhileRunningRestoredAfterExit) {
  ChildRun run(ChildRun::Kind::kTerminal);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  const termios raw = run.Settings();
  EXPECT_TRUE(InRawMode(raw));
  EXPECT_EQ(raw.c_cc[VINTR], run.Before().c_cc[VINTR]);

  const MenuKey keys[] = {
      {"Up", "\x1b[A", "\xc3\xaa"},                      // 88h ê
      {"UpSs3", "\x1bOA", "\xc3\xaa"},                   // 88h ê
      {"F1", "\x1bOP", "\xc2\xb1"},                      // F1h ±
      {"F12", "\x1b[24~", "\xe2\x81\xbf"},               // FCh ⁿ
      {"ShiftF1", "\x1b[1;2P", "\xc3\xad"},              // A1h í
      {"CtrlLeft", "\x1b[1;5D", "\xc3\xae"},             // 8Ch î
      {"ShiftTab", "\x1b[Z", "\xc3\xa8"},                // 8Ah è
      {"Delete", "\x1b[3~", "\xc2\xa0"},                 // FFh no-break space
      {"AltM", "\x1bm", "\xe2\x95\x90"},                 // CDh ═
      {"AltShiftM", "\x1bM", "\xe2\x95\x90"},            // CDh ═
      {"EscBeforeUp", "\x1b\x1b[A", "\xce\xb5"},         // EEh ε, Alt+Up
      {"EscAlone", "\x1b", "\xe2\x86\x90"},              // 1Bh ←
      {"BackspaceByte", "\x7f", "\b"},                   // 08h goes out as it is
      {"Enter", "\r", "\r"},                             // 0Dh goes out as it is
      {"CtrlZArrives", "\x1a", "\xe2\x86\x92"},          // 1Ah →
      {"CtrlBackslashArrives", "\x1c", "\xe2\x88\x9f"},  // 1Ch ∟
      {"CtrlSArrives", "\x13", "\xe2\x80\xbc"},          // 13h ‼
      {"CtrlQArrives", "\x11", "\xe2\x97\x84"},          // 11h ◄
      {"TypedPlusMinus", "\xc2\xb1", "\xc2\xb1"},        // F1h ±, the same code as F1
      {"LowerCaseLetter", "x", "X"},
  };
  for (const MenuKey& key : keys) {
    SCOPED_TRACE(key.name);
    run.Send(key.bytes);
    ASSERT_TRUE(run.Expect(key.echo + kEchoGap + MenuScreen()));
  }
  run.Send("e");
  EXPECT_TRUE(run.Expect("E" + kEchoGap + "Exit\r\n"));
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(run.Rest(), "");
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
}

TEST(TerminalMode, LineInputEditsAndEchoes) {
  ChildRun run(ChildRun::Kind::kTerminal);
  const std::string prompt = "field width <1..99>  [";
  const std::string screen = kClear + "FIELD WIDTH USED IN NUMBER DISPLAY\r\n\r\n" + prompt;
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Send("f");
  ASSERT_TRUE(run.Expect("F" + kEchoGap + screen + "10] : "));

  run.Send("7");
  ASSERT_TRUE(run.Expect("7"));
  // F1, Left and Alt+Up (as rxvt sends it) are no characters; Backspace erases the 7.
  run.Send("\x1bOP\x1b[D\x1b\x1b[A\x7f");
  ASSERT_TRUE(run.Expect("\b \b"));
  run.Send(
      "\xc2\xb1"
      "1");
  ASSERT_TRUE(
      run.Expect("\xc2\xb1"
                 "1"));
  run.Send("\x1b");  // Esc alone erases the line
  ASSERT_TRUE(run.Expect("\b \b\b \b"));
  run.Send("25\r");
  ASSERT_TRUE(run.Expect("25\r\n" + MenuScreen("25")));

  run.Send("f");
  ASSERT_TRUE(run.Expect("F" + kEchoGap + screen + "25] : "));
  run.Send("x\r");
  ASSERT_TRUE(run.Expect("x\r\n\a" + prompt + " 0] : "));
  run.Send("3");
  ASSERT_TRUE(run.Expect("3"));
  run.Send("\x03");  // the interrupt character, in the middle of a line
  EXPECT_TRUE(run.Expect("^C\r\n"));
  EXPECT_EQ(run.Wait(), kExitInterrupted);
  EXPECT_EQ(run.Rest(), "");
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
}

TEST(TerminalMode, InterruptAtTheMenu) {
  ChildRun run(ChildRun::Kind::kTerminal);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Send("\x03");
  EXPECT_TRUE(run.Expect("^C\r\n"));
  EXPECT_EQ(run.Wait(), kExitInterrupted);
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
}

class TerminatingSignalTest : public testing::TestWithParam<int> {};

// The cursor goes to the start of a fresh line, for what the shell writes next; the terminal is
// restored and the signal then ends the program as it would have.
TEST_P(TerminatingSignalTest, RestoresTheTerminalAndEndsThroughTheSignal) {
  ChildRun run(ChildRun::Kind::kTerminal);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(GetParam());
  EXPECT_EQ(run.Wait(), kSignalExitBase + GetParam());
  EXPECT_EQ(run.Rest(), "\r\n");
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignalTest, testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// A fault signal is not waited for: on its own stack, the handler restores the terminal, and the
// signal then ends the program by its default action. No core is dumped meanwhile. (The signals
// that AddressSanitizer reports itself, in a build with it, are not among these.)
class FaultSignalTest : public testing::TestWithParam<int> {};

TEST_P(FaultSignalTest, RestoresTheTerminalAndEndsThroughTheSignal) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
  const rlimit noCore{0, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  {
    ChildRun run(ChildRun::Kind::kTerminal);
    EXPECT_TRUE(run.Expect(MenuScreen()));
    run.Signal(GetParam());
    EXPECT_EQ(run.Wait(), kSignalExitBase + GetParam());
    EXPECT_EQ(run.Rest(), "");
    EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
  }
  setrlimit(RLIMIT_CORE, &before);
}

INSTANTIATE_TEST_SUITE_P(Signals, FaultSignalTest, testing::Values(SIGABRT, SIGILL, SIGTRAP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(StreamMode, InterruptWhileWaitingForAKey) {
  ChildRun run(ChildRun::Kind::kPipes);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGINT);
  EXPECT_TRUE(run.Expect("^C\r\n"));
  EXPECT_EQ(run.Wait(), kExitInterrupted);
}

TEST(StreamMode, InterruptWhileWaitingForALine) {
  ChildRun run(ChildRun::Kind::kPipes);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Send("f12");
  ASSERT_TRUE(run.Expect("F" + kEchoGap + kClear + "FIELD WIDTH USED IN NUMBER DISPLAY\r\n\r\n" +
                         "field width <1..99>  [10] : 12"));
  run.Signal(SIGINT);
  EXPECT_TRUE(run.Expect("^C\r\n"));
  EXPECT_EQ(run.Wait(), kExitInterrupted);
}

// Standard output on a full device: the report goes to standard error, the number is the exit code.
TEST(StreamMode, WriteFailureEndsWithTheRunTimeError) {
  int errors[2];
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int full = open("/dev/full", O_WRONLY);
    const int empty = open("/dev/null", O_RDONLY);
    if (full < 0 || empty < 0) _exit(126);
    dup2(empty, STDIN_FILENO);
    dup2(full, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    execl(GAUSSJORDAN_BINARY, GAUSSJORDAN_BINARY, static_cast<char*>(nullptr));
    _exit(kExecFailed);
  }
  close(errors[1]);
  std::string report;
  char buffer[256];
  ssize_t count = 0;
  while ((count = read(errors[0], buffer, sizeof buffer)) > 0) {
    report.append(buffer, static_cast<std::size_t>(count));
  }
  close(errors[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(report, "Runtime error 101 at 0002:0020.\r\n");
}

}  // namespace
}  // namespace gj::test
