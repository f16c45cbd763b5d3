// The console in stream mode, in-process: input from a pipe or a file, output into a memory file
// (or a pseudo-terminal, for the glyph mapping).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/control_bytes.h"
#include "bytes/cp437.h"
#include "console/descriptor_console.h"
#include "console/keyboard.h"
#include "console/runtime_error.h"
#include "process/temporary_registry.h"
#include "support/pseudo_terminal.h"
#include "support/stream_console.h"

namespace gj {
namespace {

using test::StreamConsole;

// Limits each wait for terminal output, not the whole reading, so missing output fails a
// comparison instead of hanging the test.
constexpr int kReadTimeoutMilliseconds = 5000;

// The next line that the console's line input hands out, with its line end.
std::string ReadLine(TextSource& source) {
  // Peek leaves the character in place, so it can be tested and then stored before Advance moves
  // on. If the data ends first, the part read so far comes back without a line end.
  std::string line;
  while (source.Peek() != kEndOfData) {
    line.push_back(static_cast<char>(source.Peek()));
    source.Advance();
    if (line.back() == '\n') break;
  }
  return line;
}

// `keyCodes` lists only the keys that the input itself gives; the Enter that stands for the end of
// input is left out and checked by the test.
struct KeyCase {
  const char* name;
  std::string input;
  std::vector<std::uint8_t> keyCodes;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class StreamKeysTest : public testing::TestWithParam<KeyCase> {};

// Reading the last byte does not yet end the input; the read that finds nothing left does. That
// read answers with Enter and sends a line end to the output without a Flush. Later reads answer
// Enter again but add no second line end, and neither does Finish.
TEST_P(StreamKeysTest, GivesOneKeyPerByteThenEndsWithLineEnd) {
  StreamConsole stream(GetParam().input);
  DescriptorConsole& console = stream.Get();
  std::vector<std::uint8_t> codes;
  for (std::size_t k = 0; k < GetParam().keyCodes.size(); ++k)
    codes.push_back(ReadKeyCode(console));
  EXPECT_EQ(codes, GetParam().keyCodes);
  EXPECT_FALSE(console.Ended());
  EXPECT_EQ(stream.Output(), "");

  EXPECT_EQ(ReadKeyCode(console), kCarriageReturn);
  EXPECT_TRUE(console.Ended());
  EXPECT_EQ(stream.Output(), "\r\n");
  EXPECT_EQ(ReadKeyCode(console), kCarriageReturn);
  EXPECT_EQ(console.Finish(), DescriptorConsole::kExitEndOfInput);
  EXPECT_EQ(stream.Output(), "\r\n");
}

// Only a CR directly followed by LF merges into one Enter, so LF CR gives two and CR CR LF gives
// two as well: the first CR alone, then the pair. Inputs with a NUL need an explicit length, since
// a plain literal would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Bytes, StreamKeysTest,
    testing::Values(KeyCase{"CarriageReturn", "a\rb", {'a', 13, 'b'}},
                    KeyCase{"LineFeed", "a\nb", {'a', 13, 'b'}},
                    KeyCase{"CarriageReturnLineFeed", "a\r\nb", {'a', 13, 'b'}},
                    KeyCase{"LineFeedCarriageReturn", "\n\r", {13, 13}},
                    KeyCase{"TwoCarriageReturnsLineFeed", "\r\r\n", {13, 13}},
                    KeyCase{"CarriageReturnTwoLineFeeds", "\r\n\n", {13, 13}},
                    KeyCase{"NulIsAKeyWithoutCode", std::string("\0x\0", 3), {0, 'x', 0}},
                    KeyCase{"ControlCAndDeleteAreOrdinary", "\x03\x7f", {3, 127}},
                    KeyCase{"SuspendAndQuitCharacters", "\x1a\x1c", {26, 28}},
                    KeyCase{"EscapeSequenceIsNotDecoded", "\x1b[A", {27, '[', 'A'}},
                    KeyCase{"HighBytes", "\xf1\xff\x80", {0xF1, 0xFF, 0x80}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Input is read in blocks: a CR LF split between two of them is still one Enter.
class StreamBlockTest : public testing::TestWithParam<std::size_t> {};

// Wrong keys are counted rather than checked one by one, so a shift in the input gives one failure
// instead of thousands. The 'y' after the Enter shows that the LF was swallowed and not handed out
// as a second Enter.
TEST_P(StreamBlockTest, CarriageReturnLineFeedAcrossBlocks) {
  const std::size_t before = GetParam();
  StreamConsole stream(std::string(before, 'x') + "\r\ny", StreamConsole::Input::kFile);
  DescriptorConsole& console = stream.Get();
  std::size_t others = 0;
  for (std::size_t k = 0; k < before; ++k) others += ReadKeyCode(console) == 'x' ? 0 : 1;
  EXPECT_EQ(others, 0u);
  EXPECT_EQ(ReadKeyCode(console), kCarriageReturn);
  EXPECT_EQ(ReadKeyCode(console), 'y');
  EXPECT_EQ(ReadKeyCode(console), kCarriageReturn);
  EXPECT_TRUE(console.Ended());
}

// With 4095 bytes in front, the CR is the last byte of the first 4096 and the LF opens the next;
// 8191 and 16383 do the same at 8192 and 16384. Their neighbours put the pair wholly before or
// after such a boundary.
INSTANTIATE_TEST_SUITE_P(Offsets, StreamBlockTest,
                         testing::Values(4094, 4095, 4096, 8190, 8191, 8192, 16383),
                         testing::PrintToStringParamName());

// `echo` is the whole output expected for the case, including the bytes that erase characters on
// the screen.
struct LineCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;  // as the line source hands them out
  std::string echo;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class StreamLineTest : public testing::TestWithParam<LineCase> {};

// The echo may still be buffered when the last line has been handed out, so Flush has to come
// before the output is compared. Only the listed lines are read, which is why the input has not
// ended yet.
TEST_P(StreamLineTest, EditsAndEchoesThroughTheConsole) {
  const LineCase& c = GetParam();
  StreamConsole stream(c.input);
  DescriptorConsole& console = stream.Get();
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < c.lines.size(); ++k) lines.push_back(ReadLine(console.Input()));
  EXPECT_EQ(lines, c.lines);
  console.Flush();
  EXPECT_EQ(stream.Output(), c.echo);
  EXPECT_FALSE(console.Ended());
}

// Erasing one character echoes as backspace, blank, backspace; Esc repeats this for each
// character, so "ab" gives it twice. After "abc", Ctrl-D brings back just the 'a', and typing x
// makes "ax". Of 130 digits 126 are kept, and the rest are not echoed either. Some literals are
// split because a hex escape would otherwise take in the digit or letter after it, as in "\x7f"
// followed by "2".
INSTANTIATE_TEST_SUITE_P(
    Lines, StreamLineTest,
    testing::Values(
        LineCase{"Plain", "12\r", {"12\r\n"}, "12\r\n"},
        LineCase{
            "EachLineEndIsOneLine", "a\nb\r\nc\r", {"a\r\n", "b\r\n", "c\r\n"}, "a\r\nb\r\nc\r\n"},
        LineCase{"DeleteByteIsAppended",
                 "1\x7f"
                 "2\r",
                 {"1\x7f"
                  "2\r\n"},
                 "1\x7f"
                 "2\r\n"},
        LineCase{"BackspaceErasesOne", "ab\bc\r", {"ac\r\n"}, "ab\b \bc\r\n"},
        LineCase{"EscErasesAll",
                 "ab\x1b"
                 "c\r",
                 {"c\r\n"},
                 "ab\b \b\b \bc\r\n"},
        LineCase{"NulAndControlBytesAreIgnored",
                 std::string("a\0\x03\x1a\tb\r", 7),
                 {"ab\r\n"},
                 "ab\r\n"},
        LineCase{"HighBytesAreAppended", "\xf1\xe1\r", {"\xf1\xe1\r\n"}, "\xf1\xe1\r\n"},
        LineCase{"CtrlFBringsBackThePreviousLine",
                 "abc\r\x06\r",
                 {"abc\r\n", "abc\r\n"},
                 "abc\r\nabc\r\n"},
        LineCase{
            "CtrlDBringsBackOneCharacter", "abc\r\x04x\r", {"abc\r\n", "ax\r\n"}, "abc\r\nax\r\n"},
        LineCase{"LongLineIsCut",
                 std::string(130, '7') + "\r",
                 {std::string(126, '7') + "\r\n"},
                 std::string(126, '7') + "\r\n"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The unfinished "12" is not handed out as a line: the first Peek already reports the end of data.
// The prompt and the echo still reach the output, with a line end after them and no Flush.
TEST(StreamEndOfInput, PartLineKeepsItsEchoThenLineEnd) {
  StreamConsole stream("12");
  DescriptorConsole& console = stream.Get();
  console.Write("n : ");
  EXPECT_EQ(console.Input().Peek(), kEndOfData);
  EXPECT_TRUE(console.Ended());
  EXPECT_EQ(stream.Output(), "n : 12\r\n");

  // Output is discarded from now on, every pause ends at once.
  console.Write("more");
  console.ClearScreen();
  WaitForEnter(console);
  EXPECT_EQ(console.Finish(), DescriptorConsole::kExitEndOfInput);
  EXPECT_EQ(stream.Output(), "n : 12\r\n");
}

// Written text waits in the console's buffer, so nothing shows until Finish sends it. The exit
// code is the normal one because no read went past the end of the input.
TEST(StreamEndOfInput, FinishBeforeTheEndGivesZero) {
  StreamConsole stream("a");
  DescriptorConsole& console = stream.Get();
  console.Start();
  EXPECT_EQ(ReadKeyCode(console), 'a');
  console.Write("done");
  EXPECT_EQ(stream.Output(), "");
  EXPECT_EQ(console.Finish(), DescriptorConsole::kExitNormal);
  EXPECT_EQ(stream.Output(), "done");
}

// Writes 53,890 bytes with a single Flush at the end, so text lost, repeated or reordered when the
// buffer empties itself shows in the comparison.
TEST(StreamOutput, LargeOutputPassesThroughTheBuffer) {
  StreamConsole stream("");
  DescriptorConsole& console = stream.Get();
  std::string expected;
  for (int k = 0; k < 5000; ++k) {
    const std::string line = "line " + std::to_string(k) + "\r\n";
    console.Write(line);
    expected += line;
  }
  console.Flush();
  EXPECT_EQ(stream.Output(), expected);
}

// The clear sequence must come after the bytes written before it, so it has to keep its place
// among the pending output.
TEST(StreamOutput, AllBytesGoOutAsTheyAreWhenOutputIsNoTerminal) {
  StreamConsole stream("");
  DescriptorConsole& console = stream.Get();
  std::string bytes;
  for (int code = 0; code < 256; ++code) bytes.push_back(static_cast<char>(code));
  console.Write(bytes);
  console.ClearScreen();
  console.Flush();
  EXPECT_EQ(stream.Output(), bytes + "\x1b[H\x1b[2J");
}

// Reads what the console wrote to the pseudo-terminal until `size` bytes have come.
std::string ReadTerminal(int master, std::size_t size) {
  // On a timeout, an error or a closed terminal the text so far is returned, and the caller's
  // comparison shows what is missing. The result can be longer than `size`, as a block is appended
  // whole.
  std::string text;
  char buffer[4096];
  while (text.size() < size) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, kReadTimeoutMilliseconds) <= 0) break;
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

// All output is written before the master is read, so it must stay small enough for the
// pseudo-terminal to hold, or the Flush would block.
TEST(TerminalOutput, ControlAndHighBytesShowAsGlyphs) {
  const test::PseudoTerminal pty = test::OpenPseudoTerminal();
  ASSERT_TRUE(pty.Opened());
  const int master = pty.Master();
  const int slave = pty.Terminal();
  termios raw = pty.Settings();
  cfmakeraw(&raw);  // the terminal passes on exactly what the console writes
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  {
    StreamConsole stream("", StreamConsole::Input::kPipe, slave);
    DescriptorConsole& console = stream.Get();
    std::string bytes;
    for (int code = 0; code < 256; ++code) bytes.push_back(static_cast<char>(code));
    console.Write(bytes);
    console.ClearScreen();
    // The same escape byte that ClearScreen sends as a command must become a glyph when it arrives
    // through Write, so text cannot steer the terminal.
    console.Write("\x1b[2J\xf1");
    console.Flush();

    std::string expected;
    for (int code = 0; code < 256; ++code) {
      // Bell, backspace, line feed and carriage return keep their effect; other control bytes, and
      // 7Fh, are expected as glyphs.
      const bool asItIs =
          code == 7 || code == 8 || code == 10 || code == 13 || (code >= 32 && code < 127);
      expected += asItIs ? std::string(1, static_cast<char>(code))
                         : std::string(Cp437ToUtf8(static_cast<std::uint8_t>(code)));
    }
    expected += "\x1b[H\x1b[2J";
    expected += "\xe2\x86\x90[2J\xc2\xb1";  // an escape written as text is shown as "←"; F1h is "±"
    EXPECT_EQ(ReadTerminal(master, expected.size()), expected);
  }
}

// A console writing into a pipe that nobody reads any more.
void WriteIntoClosedPipe() {
  // With the read end closed first, the write made by Flush fails. The process is expected to end
  // there; returning from this function would fail the death test.
  int ends[2];
  if (pipe(ends) != 0) _exit(1);
  close(ends[0]);
  StreamConsole stream("", StreamConsole::Input::kPipe, ends[1]);
  DescriptorConsole& console = stream.Get();
  console.Start();
  console.Write("lost");
  console.Flush();
}

// The console's own output is the broken pipe, so the report can only be seen on standard error.
// An exit with the write fault's code also shows that SIGPIPE did not kill the process.
TEST(RunTimeErrorDeathTest, FailedOutputIsReportedOnStandardError) {
  EXPECT_EXIT(WriteIntoClosedPipe(), testing::ExitedWithCode(kErrorWriteFault),
              testing::Eq("Runtime error 101 at 0002:0020.\r\n"));
}

// The report follows the pending output on the console's own output; standard error stays quiet.
TEST(RunTimeErrorDeathTest, ReportFollowsPendingOutput) {
  StreamConsole stream("");
  DescriptorConsole& console = stream.Get();
  console.Start();
  // The statement runs in a child process that shares the memory file, so the parent can read what
  // the child wrote. "partial" was buffered only in the child's copy of the console.
  EXPECT_EXIT(
      {
        console.Write("partial");
        RunTimeError(kFaultDivisionByZero);
      },
      testing::ExitedWithCode(kErrorDivisionByZero), testing::Eq(std::string()));
  EXPECT_EQ(stream.Output(), "partialRuntime error 200 at 0005:0010.\r\n");
  console.Finish();
}

TEST(RunTimeErrorDeathTest, RemovesTheRegisteredTemporaryFile) {
  // An array and not a pointer to a literal, since mkstemp writes the final name over the X's.
  char path[] = "/tmp/gj-console-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  StreamConsole stream("");
  stream.Get().Start();
  // Registering inside the statement puts the file in the child's registry alone, so its removal
  // must come from the child's exit.
  EXPECT_EXIT(
      {
        RegisterTemporaryFile(AT_FDCWD, path);
        RunTimeError({kErrorWriteFault, kSegmentConsole, 0x00AB});
      },
      testing::ExitedWithCode(kErrorWriteFault), testing::Eq(std::string()));
  EXPECT_EQ(stream.Output(), "Runtime error 101 at 0002:00AB.\r\n");
  // The result is taken before the cleanup, so the unlink for a failed run cannot hide that the
  // file was left behind.
  const bool removed = access(path, F_OK) != 0;
  EXPECT_TRUE(removed);
  if (!removed) unlink(path);
}

}  // namespace
}  // namespace gj

namespace gj {
namespace {

void ThrowUncaught() {
  throw std::runtime_error("nobody catches this");
}

// An exception that nobody catches ends the program through std::terminate, which restores the
// terminal's settings and removes the registered temporary file before the abort.
TEST(UncaughtException, RestoresTheTerminalAndRemovesTheTemporaryFile) {
  const test::PseudoTerminal pty = test::OpenPseudoTerminal();
  ASSERT_TRUE(pty.Opened());
  const int master = pty.Master();
  const int slave = pty.Terminal();
  const termios& before = pty.Settings();
  char path[] = "/tmp/gj-terminate-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The abort has to happen in a child, so that the test survives to inspect the terminal and the
  // file.
  const pid_t pid = fork();
  if (pid == 0) {
    // A core size limit of zero keeps the intended abort from leaving a core dump.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    DescriptorConsole console(slave, master);
    console.Start();
    termios raw{};
    tcgetattr(slave, &raw);
    // An ordinary exit fails the parent's check for SIGABRT. Without this step, a console that
    // never changed the settings would pass as having restored them.
    if ((raw.c_lflag & ICANON) != 0) _exit(1);  // raw mode was not entered
    RegisterTemporaryFile(AT_FDCWD, path);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);  // the standard handler's message, after the restore
    // Past a noexcept boundary, so that the test framework's own catch is not reached.
    void (*const uncaught)() = ThrowUncaught;
    [uncaught]() noexcept { uncaught(); }();
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Death by SIGABRT tells the expected end through std::terminate apart from an early _exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  // The settings belong to the terminal and not to the process, so they can still be read here
  // after the child has died.
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  const bool removed = access(path, F_OK) != 0;
  EXPECT_TRUE(removed);
  if (!removed) unlink(path);
}

}  // namespace
}  // namespace gj
