/*
 * Drives a LineEditor one keystroke at a time and checks two results: the line it holds and the
 * echo it has appended. Each table row pairs the typed bytes with both expected strings; the
 * parameterized test turns every byte into a Keystroke, passes it to Apply and compares the totals
 * after the last byte. That test calls Reset between a completed line and the next key, while the
 * last test leaves the call out and expects the same new line.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace gj {
namespace {

// In the typed strings, each byte is one keystroke's character code; a NUL byte stands for a key
// without a character code (Up, scan code 48h).
constexpr std::uint8_t kUpScan = 0x48;
const std::string kBackspace = "\b";
const std::string kCtrlA = "\x01";
const std::string kCtrlB = "\x02";
const std::string kCtrlD = "\x04";
const std::string kCtrlF = "\x06";
const std::string kBell = "\x07";
const std::string kEnter = "\r";
const std::string kCtrlS = "\x13";
const std::string kCtrlZ = "\x1a";
const std::string kEsc = "\x1b";
// Built from a count, because a string made from the literal "\0" would stop at the terminator and
// be empty.
const std::string kTableKey(1, '\0');
// Step back, overwrite with a blank, step back again: the cursor ends one column to the left of
// where it was.
const std::string kErase = "\b \b";

// The unsigned cast keeps high codes intact where char is signed: '\xf1' becomes 241, not -15.
Keystroke ToKeystroke(char byte) {
  const auto code = static_cast<std::uint8_t>(byte);
  return code == 0 ? Keystroke{kUpScan, 0} : Keystroke{0, code};
}

struct EditCase {
  const char* name;
  std::string typed;
  std::string line;  // the last line, completed or not
  std::string echo;  // of everything typed
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of EditCase.
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

const std::string kFullLine(kMaxLineLength, 'x');

class LineEditorTest : public testing::TestWithParam<EditCase> {};

// Types the keystrokes as the console does: a new line begins after each completed one.
TEST_P(LineEditorTest, EditsAndEchoes) {
  const EditCase& c = GetParam();
  LineEditor editor;
  std::string echo;
  // Reset is put off until another key comes, so a row that ends with Enter can still read its
  // completed line: "7\r" leaves "7".
  bool pendingReset = false;
  for (const char byte : c.typed) {
    if (pendingReset) {
      editor.Reset();
    }
    pendingReset = editor.Apply(ToKeystroke(byte), echo);
    // Checked for each byte, so an ignored key or one dropped on a full line must not report
    // completion either.
    EXPECT_EQ(pendingReset, byte == '\r');
  }
  EXPECT_EQ(editor.Line(), c.line);
  EXPECT_EQ(echo, c.echo);
}

std::string TestName(const testing::TestParamInfo<EditCase>& info) {
  return info.param.name;
}

// In FullLineAfterErase the Backspace frees one place, y takes it and z is dropped without an
// echo. The characters are all x, so substr(1) equals the full line less its last one.
INSTANTIATE_TEST_SUITE_P(
    Typing, LineEditorTest,
    testing::Values(EditCase{"Characters", "-12.5E3", "-12.5E3", "-12.5E3"},
                    EditCase{"Enter", "7" + kEnter, "7", "7\r\n"},
                    EditCase{"EmptyLine", kEnter, "", "\r\n"},
                    EditCase{"HighCodes", "\xf1\x82\xff", "\xf1\x82\xff", "\xf1\x82\xff"},
                    EditCase{"DeleteCodeIsACharacter", "\x7f", "\x7f", "\x7f"},
                    EditCase{"ControlCodesIgnored", "1" + kCtrlZ + kCtrlB + kBell + "\t\n2", "12",
                             "12"},
                    EditCase{"KeysWithoutCharacterIgnored", "1" + kTableKey + "2", "12", "12"},
                    EditCase{"FullLineDropsMore", kFullLine + "yz", kFullLine, kFullLine},
                    EditCase{"FullLineAfterErase", kFullLine + kBackspace + "yz",
                             kFullLine.substr(1) + "y", kFullLine + kErase + "y"}),
    TestName);

// One kErase is echoed per character removed, so Esc after "abc" echoes three and on an empty line
// none.
INSTANTIATE_TEST_SUITE_P(
    Erasing, LineEditorTest,
    testing::Values(EditCase{"Backspace", "12" + kBackspace + "3", "13", "12" + kErase + "3"},
                    EditCase{"CtrlS", "12" + kCtrlS + "3", "13", "12" + kErase + "3"},
                    EditCase{"BackspaceOnEmptyLine", kBackspace + kCtrlS + "4", "4", "4"},
                    EditCase{"Esc", "abc" + kEsc + "d", "d", "abc" + Repeat(kErase, 3) + "d"},
                    EditCase{"CtrlA", "ab" + kCtrlA + "d", "d", "ab" + Repeat(kErase, 2) + "d"},
                    EditCase{"EscOnEmptyLine", kEsc + kCtrlA, "", ""}),
    TestName);

// Ctrl+D brings back the held character at the current position, Ctrl+F all from there on. After
// "12345" and Enter, Ctrl+D gives 1, the typed 9 takes the place of 2, and Ctrl+F adds 345:
// "19345". Erased characters can be brought back until Enter; completion then cuts the held text
// to the line's length.
INSTANTIATE_TEST_SUITE_P(
    HeldCharacters, LineEditorTest,
    testing::Values(
        EditCase{"NothingHeldAtFirst", kCtrlD + kCtrlF + "1", "1", "1"},
        EditCase{"CtrlDFromPreviousLine", "hello" + kEnter + kCtrlD + kCtrlD, "he", "hello\r\nhe"},
        EditCase{"CtrlFFromPreviousLine", "hello" + kEnter + kCtrlF, "hello", "hello\r\nhello"},
        EditCase{"TypingOverwritesHeld", "hello" + kEnter + "J" + kCtrlF, "Jello",
                 "hello\r\nJello"},
        EditCase{"CtrlDPastHeldEnd", "ab" + kEnter + "ab" + kCtrlD + kCtrlF, "ab", "ab\r\nab"},
        EditCase{"BringsBackErased", "abc" + kBackspace + kBackspace + kCtrlD, "ab",
                 "abc" + Repeat(kErase, 2) + "b"},
        EditCase{"CtrlFAfterEsc", "abc" + kEsc + kCtrlF, "abc", "abc" + Repeat(kErase, 3) + "abc"},
        EditCase{"FurthestTypedPositionIsHeld", "ab" + kEnter + "wxyz" + kEsc + kCtrlF, "wxyz",
                 "ab\r\nwxyz" + Repeat(kErase, 4) + "wxyz"},
        EditCase{"ShorterLineReplacesTemplate", "abcdef" + kEnter + "xy" + kEnter + kCtrlF, "xy",
                 "abcdef\r\nxy\r\nxy"},
        EditCase{"ErasedTailOfCompletedLineIsGone",
                 "abcd" + kBackspace + kBackspace + kEnter + kCtrlF, "ab",
                 "abcd" + Repeat(kErase, 2) + "\r\nab"},
        EditCase{"EmptyLineClearsTemplate", "abc" + kEnter + kEnter + kCtrlF, "", "abc\r\n\r\n"},
        EditCase{"CtrlDThenTyping", "12345" + kEnter + kCtrlD + "9" + kCtrlF, "19345",
                 "12345\r\n19345"},
        EditCase{"FullTemplate", kFullLine + kEnter + "y" + kCtrlF + "z", "y" + kFullLine.substr(1),
                 kFullLine + "\r\ny" + kFullLine.substr(1)}),
    TestName);

TEST(LineEditorRestartTest, KeystrokeAfterCompletionStartsANewLine) {
  LineEditor editor;
  std::string echo;
  // The string_view ends before the literal's terminator; looping over the array itself would send
  // a further NUL keystroke.
  for (const char byte : std::string_view("ab\r")) {
    editor.Apply(ToKeystroke(byte), echo);
  }
  EXPECT_EQ(editor.Line(), "ab");
  // No Reset comes before this key. The c takes the first position and a remains held only until
  // then, so Ctrl+F below can add just the b.
  EXPECT_FALSE(editor.Apply(ToKeystroke('c'), echo));
  EXPECT_EQ(editor.Line(), "c");
  EXPECT_FALSE(editor.Apply(ToKeystroke('\x06'), echo));
  EXPECT_EQ(editor.Line(), "cb");
  EXPECT_EQ(echo, "ab\r\ncb");
}

}  // namespace
}  // namespace gj
