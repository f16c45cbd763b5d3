// Job control on a terminal. A job-control shell leads the pseudo-terminal's session, so that the
// program runs in a process group of its own whose stops are not discarded: a stop gives the
// terminal its settings back, a continue in the foreground takes it again and redraws the screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <string_view>

#include "pty_child.h"
#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

constexpr cc_t kCtrlH = 0x08;

const std::string kFieldWidthScreen = kClear + "FIELD WIDTH USED IN NUMBER DISPLAY\r\n\r\n";
const std::string kFieldWidthPrompt = "field width <1..99>  [";

using Kind = ChildRun::Kind;
using Resume = ChildRun::Resume;

// E works at once, and the program leaves the terminal with `settings`.
void ExitFromTheMenu(ChildRun& run, const termios& settings) {
  run.Send("e");
  EXPECT_TRUE(run.Expect("E" + kEchoGap + "Exit\r\n"));
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(SameSettings(run.Settings(), settings));
}

class StopSignalTest : public testing::TestWithParam<int> {};

// Stopped, the terminal has its settings from before the start; continued in the foreground, the
// program is in raw mode again with its menu redrawn.
TEST_P(StopSignalTest, GivesTheTerminalBackUntilContinued) {
  ChildRun run(Kind::kForegroundJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(GetParam());
  ASSERT_EQ(run.WaitForStop(), GetParam());
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  ExitFromTheMenu(run, run.Before());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// The redraw shows the prompt, the refused answer and the partly typed line, with the cursor after
// it, and does not ring the bell again; the line then goes on.
TEST(JobControl, APromptWithItsTypedLineIsRedrawn) {
  ChildRun run(Kind::kForegroundJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Send("f");
  ASSERT_TRUE(run.Expect("F" + kEchoGap + kFieldWidthScreen + kFieldWidthPrompt + "10] : "));
  run.Send("x\r");
  ASSERT_TRUE(run.Expect("x\r\n\a" + kFieldWidthPrompt + " 0] : "));
  run.Send("7");
  ASSERT_TRUE(run.Expect("7"));
  run.Signal(SIGTSTP);
  ASSERT_EQ(run.WaitForStop(), SIGTSTP);
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(kFieldWidthScreen + kFieldWidthPrompt + "10] : x\r\n" + kFieldWidthPrompt +
                         " 0] : 7"));
  run.Send("5\r");
  ASSERT_TRUE(run.Expect("5\r\n" + MenuScreen("75")));
  ExitFromTheMenu(run, run.Before());
}

// In the background the program leaves the terminal alone; its next read stops it, and in the
// foreground it comes back as after any stop.
TEST(JobControl, ContinuedInTheBackgroundItStopsAtItsNextRead) {
  ChildRun run(Kind::kForegroundJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGTSTP);
  ASSERT_EQ(run.WaitForStop(), SIGTSTP);
  run.Continue(Resume::kBackground);
  ASSERT_EQ(run.WaitForStop(), SIGTTIN);
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
  EXPECT_EQ(run.Rest(), "");
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  ExitFromTheMenu(run, run.Before());
}

TEST(JobControl, StartedInTheBackgroundItTakesTheTerminalInTheForeground) {
  ChildRun run(Kind::kBackgroundJob);
  ASSERT_EQ(run.WaitForStop(), SIGTTIN);
  // The menu came through the terminal's own output processing, which is left as it was.
  ASSERT_TRUE(run.Await("Option : "));
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  ExitFromTheMenu(run, run.Before());
}

// SIGSTOP cannot be caught, so the terminal stays raw meanwhile. A shell that takes the terminal
// sets its own settings; continued, the program keeps those as the ones to restore.
TEST(JobControl, AfterAnUncatchableStopTheSettingsFoundAtTheContinueAreRestored) {
  ChildRun run(Kind::kForegroundJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGSTOP);
  ASSERT_EQ(run.WaitForStop(), SIGSTOP);
  termios shell = run.Before();
  shell.c_cc[VERASE] = kCtrlH;
  run.SetSettings(shell);
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  ExitFromTheMenu(run, shell);
}

// Nobody touched the terminal while the program was stopped: its raw settings are not taken for
// the ones to restore.
TEST(JobControl, AfterAnUncatchableStopLeftAloneTheFirstSettingsAreRestored) {
  ChildRun run(Kind::kForegroundJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGSTOP);
  ASSERT_EQ(run.WaitForStop(), SIGSTOP);
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  ExitFromTheMenu(run, run.Before());
}

// Under a parent in its process group (make run, sh -c, a script) a stop takes the parent with
// it, so that the shell that waits for the job takes the terminal back; a continue of the job
// brings both back, and the parent goes on when the program ends.
TEST(JobControl, UnderAParentTheStopTakesTheWholeJob) {
  ChildRun run(Kind::kForegroundJob, {.underShell = true});
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGTSTP);
  ASSERT_EQ(run.WaitForStop(), SIGTSTP);
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
  run.Continue(Resume::kForeground);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  ExitFromTheMenu(run, run.Before());
}

// A SIGTSTP that was ignored when the program started (as a shell without job control starts a
// command) stays ignored: the program goes on in raw mode and its next key works.
TEST(JobControl, AStopIgnoredAtTheStartStaysIgnored) {
  ChildRun run(Kind::kForegroundJob, {.stopIgnored = true});
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.AwaitDelivery(SIGTSTP));
  EXPECT_TRUE(InRawMode(run.Settings()));
  ExitFromTheMenu(run, run.Before());
}

class DiscardedStopTest : public testing::TestWithParam<bool> {};

// With no job-control shell the program, or the shell above it, leads its own session, and Linux
// discards a stop of its orphaned process group: the program goes on in raw mode. SIGTERM, which
// waits while the stop's handler runs, shows that by the line end that it writes in raw mode
// only (a shell above it then reports the end on a line of its own).
TEST_P(DiscardedStopTest, LeavesRawModeOn) {
  ChildRun run(Kind::kTerminal, {.underShell = GetParam()});
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.AwaitDelivery(SIGTSTP));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(), kSignalExitBase + SIGTERM);
  EXPECT_TRUE(run.Rest().starts_with("\r\n")) << run.Rest();
  if (!GetParam()) {
    EXPECT_EQ(run.Rest(), "\r\n");
  }
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
}

INSTANTIATE_TEST_SUITE_P(Parents, DiscardedStopTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "UnderAShell" : "Alone");
                         });

// Output into a pipe gets only the program's own bytes: no redraw after a continue, no line end
// before a terminating signal.
TEST(JobControl, RedirectedOutputGetsNoRedraw) {
  ChildRun run(Kind::kOutputToPipeJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGTSTP);
  ASSERT_EQ(run.WaitForStop(), SIGTSTP);
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
  run.Continue(Resume::kForeground);
  ExitFromTheMenu(run, run.Before());
  EXPECT_EQ(run.Rest(), "");
}

TEST(JobControl, RedirectedOutputGetsNoLineEndBeforeTheEnd) {
  ChildRun run(Kind::kOutputToPipeJob);
  ASSERT_TRUE(run.Expect(MenuScreen()));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(), kSignalExitBase + SIGTERM);
  EXPECT_EQ(run.Rest(), "");
  EXPECT_TRUE(SameSettings(run.Settings(), run.Before()));
}

struct CommandLineCase {
  const char* name;
  std::string line;  // typed at the shell's prompt
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.name;
}

class InteractiveShellTest : public testing::TestWithParam<CommandLineCase> {};

// As a user does it: started from an interactive bash, directly or under a parent in the same job,
// stopped with kill -TSTP from outside, brought back with fg; the shell's prompt comes back after
// the stop and after the end, each time with the terminal's own settings.
TEST_P(InteractiveShellTest, StopsAndComesBackWithFg) {
  if (!OnPath("bash")) GTEST_SKIP() << "no bash on the PATH";
  constexpr std::string_view kPrompt = "$ ";
  ChildRun run(Kind::kInteractiveShell);
  ASSERT_TRUE(run.Await(kPrompt));
  const termios before = run.Settings();
  run.Send(GetParam().line + "\n");
  ASSERT_TRUE(run.Await(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.Await("Stopped"));
  ASSERT_TRUE(run.Await(kPrompt));
  EXPECT_TRUE(SameSettings(run.Settings(), before));
  run.Send("fg\n");
  ASSERT_TRUE(run.Await(MenuScreen()));
  EXPECT_TRUE(InRawMode(run.Settings()));
  run.Send("e");
  ASSERT_TRUE(run.Expect("E" + kEchoGap + "Exit\r\n"));
  ASSERT_TRUE(run.Await(kPrompt));
  EXPECT_TRUE(SameSettings(run.Settings(), before));
  run.Send("exit\n");
  EXPECT_EQ(run.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, InteractiveShellTest,
    testing::Values(CommandLineCase{"Directly", ShellQuoted(GAUSSJORDAN_BINARY)},
                    CommandLineCase{
                        "UnderSh",
                        "sh -c " + ShellQuoted(ShellQuoted(GAUSSJORDAN_BINARY) + "; :")}),
    [](const testing::TestParamInfo<CommandLineCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace gj::test
