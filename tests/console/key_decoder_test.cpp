/*
 * Checks how a stream of terminal input bytes is turned into keystrokes. Bytes go into a decoder
 * one at a time; an optional expiry stands in for the delay that settles an unfinished sequence,
 * with no real clock involved. The finished strokes are then drained and compared, in order, with
 * the expected keys. Most cases are table rows run by one shared body, while separate tests look
 * at state between the steps: whether the decoder is waiting, what happens when input is split,
 * and which byte starts the delay. Expiry must come before draining, because an unfinished
 * sequence yields nothing until then.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "console/keyboard.h"

namespace gj {
namespace {

// What the program sees of a keystroke: the key code, and whether it came as a character (which
// line input would take) or as a key without one.
struct Key {
  // True when the stroke carried a nonzero character code; it also decides what the code below
  // means, so Char(0x82) and Code(0x82) are different keys and compare unequal.
  bool isChar;
  // A character code when isChar is true, otherwise the entry found in KeyTranslationTable, not
  // the raw scan code.
  std::uint8_t code;
  friend bool operator==(const Key&, const Key&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Key& key) {
    // The conversion to int makes the stream print a number; a std::uint8_t would be written as a
    // raw character. Code(0x9F) prints as "key 9f".
    return out << (key.isChar ? "char " : "key ") << std::hex << int{key.code};
  }
};

Key Char(std::uint8_t code) {
  return {true, code};
}
Key Code(std::uint8_t code) {
  return {false, code};
}
// A keystroke that no table entry names: character code 0 and key code 0.
const Key kNone = Code(0);

// Reduces a stroke to what a test compares. Going through the table means that a wrong scan code
// from the decoder and a wrong table entry both show up as a wrong key.
Key Seen(Keystroke stroke) {
  // Character code 0 means no character, so a NUL byte can't be told from a key without one; the
  // NulHasNoCode case therefore expects kNone.
  if (stroke.charCode != 0) {
    return Char(stroke.charCode);
  }
  return Code(KeyTranslationTable[stroke.scanCode]);
}

// Empties the decoder's finished strokes in arrival order. A sequence that is still incomplete
// isn't among them: it stays pending, and a later Push or Expire can still finish it.
std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  // The condition tests whether a stroke is present, not its value, so a stroke with no usable
  // code is still collected and appears as kNone.
  while (const auto stroke = decoder.Next()) {
    keys.push_back(Seen(*stroke));
  }
  return keys;
}

// Ignores what Push returns; KeyDecoderBeginTest is where that result is checked. The loop runs
// over the string's length, so an embedded NUL is pushed like other bytes.
void PushAll(KeyDecoder& decoder, const std::string& bytes) {
  for (const char byte : bytes) {
    // Where char is signed, byte 0xC3 is held as -61; the cast turns it back into 195, the value
    // the decoder has to see.
    decoder.Push(static_cast<std::uint8_t>(byte));
  }
}

struct DecodeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within its instantiation. The same name can occur in two instantiations, as AltUp
  // does.
  const char* name;
  std::string bytes;
  // The full expected result in order. An empty list says that the bytes vanish without a stroke,
  // which differs from kNone, a stroke that has no code.
  std::vector<Key> keys;
  bool expire = false;  // the delay passes after the last byte
};

// GoogleTest finds this by argument-dependent lookup and prints the short name instead of the raw
// bytes of the case.
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

// Without expire, the bytes alone must settle every key. A row that ends in an open sequence but
// leaves expire unset fails twice: the key is missing from the drained list, and the decoder is
// still waiting.
TEST_P(KeyDecoderTest, DecodesTheBytes) {
  const DecodeCase& c = GetParam();
  KeyDecoder decoder;
  PushAll(decoder, c.bytes);
  if (c.expire) {
    decoder.Expire();
  }
  EXPECT_EQ(Drain(decoder), c.keys);
  EXPECT_FALSE(decoder.Waiting());
}

// Passed as the name generator of the instantiations below; it replaces GoogleTest's default
// numbering with the case name.
std::string TestName(const testing::TestParamInfo<DecodeCase>& info) {
  return info.param.name;
}

// The two prefixes that open a key sequence, ESC [ and ESC O. They are std::string objects so that
// the cases can append to them with +.
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl, 3 is Alt, and
// 7 is Ctrl with Alt. Forms that end in a letter name the key by that letter and carry 1 as first
// parameter; forms that end in ~ name it by the first number. In "3;5~", 3 is Del and 5 is Ctrl,
// giving 0xA0. A known key with a modifier that has no code gives kNone, not its plain code.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyDecoderTest,
    testing::Values(
        DecodeCase{"Up", kCsi + "A", {Code(0x88)}}, DecodeCase{"Ss3Up", kSs3 + "A", {Code(0x88)}},
        DecodeCase{"CtrlUp", kCsi + "1;5A", {Code(0x9F)}},
        DecodeCase{"AltUp", kCsi + "1;3A", {Code(0xEE)}},
        DecodeCase{"ShiftUp", kCsi + "1;2A", {kNone}}, DecodeCase{"Down", kCsi + "B", {Code(0x82)}},
        DecodeCase{"Ss3Down", kSs3 + "B", {Code(0x82)}},
        DecodeCase{"CtrlDown", kCsi + "1;5B", {Code(0x9E)}},
        DecodeCase{"AltDown", kCsi + "1;3B", {Code(0xDD)}},
        DecodeCase{"Right", kCsi + "C", {Code(0x86)}},
        DecodeCase{"Ss3Right", kSs3 + "C", {Code(0x86)}},
        DecodeCase{"CtrlRight", kCsi + "1;5C", {Code(0x8E)}},
        DecodeCase{"AltRight", kCsi + "1;3C", {Code(0xBF)}},
        DecodeCase{"Left", kCsi + "D", {Code(0x84)}},
        DecodeCase{"Ss3Left", kSs3 + "D", {Code(0x84)}},
        DecodeCase{"CtrlLeft", kCsi + "1;5D", {Code(0x8C)}},
        DecodeCase{"AltLeft", kCsi + "1;3D", {Code(0xDF)}},
        DecodeCase{"Home", kCsi + "H", {Code(0x87)}},
        DecodeCase{"Ss3Home", kSs3 + "H", {Code(0x87)}},
        DecodeCase{"Home1Tilde", kCsi + "1~", {Code(0x87)}},
        DecodeCase{"Home7Tilde", kCsi + "7~", {Code(0x87)}},
        DecodeCase{"CtrlHome", kCsi + "1;5H", {Code(0xAF)}},
        DecodeCase{"CtrlHomeTilde", kCsi + "7;5~", {Code(0xAF)}},
        DecodeCase{"AltHome", kCsi + "1;3H", {Code(0xED)}},
        DecodeCase{"End", kCsi + "F", {Code(0x81)}}, DecodeCase{"Ss3End", kSs3 + "F", {Code(0x81)}},
        DecodeCase{"End4Tilde", kCsi + "4~", {Code(0x81)}},
        DecodeCase{"End8Tilde", kCsi + "8~", {Code(0x81)}},
        DecodeCase{"CtrlEnd", kCsi + "1;5F", {Code(0x8F)}},
        DecodeCase{"AltEnd", kCsi + "1;3F", {Code(0xDC)}},
        DecodeCase{"Ins", kCsi + "2~", {Code(0x80)}},
        DecodeCase{"CtrlIns", kCsi + "2;5~", {Code(0x90)}},
        DecodeCase{"AltIns", kCsi + "2;3~", {Code(0xDB)}},
        DecodeCase{"ShiftIns", kCsi + "2;2~", {kNone}},
        DecodeCase{"Del", kCsi + "3~", {Code(0xFF)}},
        DecodeCase{"CtrlDel", kCsi + "3;5~", {Code(0xA0)}},
        DecodeCase{"AltDel", kCsi + "3;3~", {Code(0xF0)}},
        DecodeCase{"PgUp", kCsi + "5~", {Code(0x89)}},
        DecodeCase{"CtrlPgUp", kCsi + "5;5~", {Code(0x9D)}},
        DecodeCase{"AltPgUp", kCsi + "5;3~", {Code(0xEF)}},
        DecodeCase{"PgDn", kCsi + "6~", {Code(0x83)}},
        DecodeCase{"CtrlPgDn", kCsi + "6;5~", {Code(0xAE)}},
        DecodeCase{"AltPgDn", kCsi + "6;3~", {Code(0xDE)}},
        DecodeCase{"Centre", kCsi + "E", {Code(0x85)}},
        DecodeCase{"Ss3Centre", kSs3 + "E", {Code(0x85)}},
        DecodeCase{"LinuxCentre", kCsi + "G", {Code(0x85)}},
        DecodeCase{"CtrlCentre", kCsi + "1;5E", {Code(0x8D)}},
        DecodeCase{"AltCentre", kCsi + "1;3E", {kNone}},
        DecodeCase{"ShiftTab", kCsi + "Z", {Code(0x8A)}},
        DecodeCase{"KeypadEnter", kSs3 + "M", {Char(13)}},
        // Two or more modifiers name no key.
        DecodeCase{"ShiftAltUp", kCsi + "1;4A", {kNone}},
        DecodeCase{"CtrlShiftUp", kCsi + "1;6A", {kNone}},
        DecodeCase{"CtrlAltDel", kCsi + "3;7~", {kNone}},
        DecodeCase{"AllThreeEnd", kCsi + "1;8F", {kNone}},
        // An omitted or explicit 1 is no modifier; old terminals send the modifier alone.
        DecodeCase{"ExplicitNoModifier", kCsi + "1;1A", {Code(0x88)}},
        DecodeCase{"OmittedFirstParameter", kCsi + ";5A", {Code(0x9F)}},
        DecodeCase{"Ss3ModifierAlone", kSs3 + "5A", {Code(0x9F)}}),
    TestName);

// ESC before a letter, digit, minus or equals sign gives the uppercase ASCII code plus 0x80: m and
// M both give 0x4D + 0x80 = 0xCD. Other bytes after ESC give one kNone, and a UTF-8 letter is
// swallowed whole, so that its tail is not read as text. ESC O and ESC [ could still grow into
// sequences, so those rows need the delay. Some literals are split because a hex escape takes in
// every hex digit that follows: "\x1b" joined directly to "a" would be one escape.
INSTANTIATE_TEST_SUITE_P(
    CharactersAndAlt, KeyDecoderTest,
    testing::Values(
        DecodeCase{"Printable", "a1 Z~", {Char('a'), Char('1'), Char(' '), Char('Z'), Char('~')}},
        DecodeCase{"DeleteIsBackspace", "\x7f", {Char(8)}},
        DecodeCase{"ControlBytes",
                   "\x01\x03\x09\x0d\x13\x1a\x1c",
                   {Char(1), Char(3), Char(9), Char(13), Char(19), Char(26), Char(28)}},
        DecodeCase{"NulHasNoCode", std::string(1, '\0'), {kNone}},
        DecodeCase{"LoneEsc", "\x1b", {Char(27)}, true},
        DecodeCase{"AltLowerM", "\x1bm", {Code(0xCD)}},
        DecodeCase{"AltUpperM", "\x1bM", {Code(0xCD)}}, DecodeCase{"AltQ", "\x1bq", {Code(0xD1)}},
        DecodeCase{"AltA",
                   "\x1b"
                   "a",
                   {Code(0xC1)}},
        DecodeCase{"AltZ", "\x1bZ", {Code(0xDA)}},
        DecodeCase{"AltDigits",
                   "\x1b"
                   "1\x1b"
                   "5\x1b"
                   "9\x1b"
                   "0",
                   {Code(0xB1), Code(0xB5), Code(0xB9), Code(0xB0)}},
        DecodeCase{"AltMinusEquals", "\x1b-\x1b=", {Code(0xAD), Code(0xBD)}},
        DecodeCase{"AltPunctuation", "\x1b,", {kNone}}, DecodeCase{"AltEnter", "\x1b\x0d", {kNone}},
        DecodeCase{"AltBackspace", "\x1b\x7f", {kNone}},
        DecodeCase{"AltEsc", "\x1b\x1b", {kNone}, true},
        DecodeCase{"AltO", kSs3, {Code(0xCF)}, true},
        DecodeCase{"AltOpenBracket", kCsi, {kNone}, true},
        DecodeCase{"AltWithUtf8Letter", "\x1b\xc3\xa9x", {kNone, Char('x')}}),
    TestName);

// An ESC before a whole sequence, as rxvt sends Alt with a cursor or function key, or as an Esc
// typed just before one arrives: the key's Alt code, or none; never the sequence's bytes as text.
INSTANTIATE_TEST_SUITE_P(
    EscBeforeASequence, KeyDecoderTest,
    testing::Values(DecodeCase{"AltUp", "\x1b" + kCsi + "A", {Code(0xEE)}},
                    DecodeCase{"AltF1", "\x1b" + kSs3 + "P", {Code(0xE1)}},
                    DecodeCase{"AltDel", "\x1b" + kCsi + "3~", {Code(0xF0)}},
                    DecodeCase{"AltLinuxF1", "\x1b" + kCsi + "[A", {Code(0xE1)}},
                    DecodeCase{"AltShiftTabHasNoCode", "\x1b" + kCsi + "Z", {kNone}},
                    DecodeCase{"AltKeypadEnterHasNoCode", "\x1b" + kSs3 + "M", {kNone}},
                    DecodeCase{"AltCtrlUpHasNoCode", "\x1b" + kCsi + "1;5A", {kNone}},
                    DecodeCase{"UnlistedSequence", "\x1b" + kCsi + "99~x", {kNone, Char('x')}},
                    DecodeCase{"AltO", "\x1b" + kSs3, {kNone}, true},
                    DecodeCase{"CutOff", "\x1b" + kCsi + "1;", {kNone}, true},
                    DecodeCase{"ThreeEscs", "\x1b\x1b\x1b", {kNone, Char(27)}, true},
                    DecodeCase{"ThreeEscsThenUp", "\x1b\x1b\x1b[A", {kNone, Code(0x88)}},
                    DecodeCase{"AltEscThenLetter", "\x1b\x1bx", {kNone, Char('x')}},
                    DecodeCase{"AltEscThenBackspace", "\x1b\x1b\x7f", {kNone, Char(8)}}),
    TestName);

// After ESC [ a second bracket does not end the sequence; one more byte names the key. Were the
// bracket taken as the end, the A of F1 would be left over and arrive as typed text.
INSTANTIATE_TEST_SUITE_P(LinuxConsole, KeyDecoderTest,
                         testing::Values(DecodeCase{"F1", kCsi + "[A", {Code(0xF1)}},
                                         DecodeCase{"F2", kCsi + "[B", {Code(0xF2)}},
                                         DecodeCase{"F3", kCsi + "[C", {Code(0xF3)}},
                                         DecodeCase{"F4", kCsi + "[D", {Code(0xF4)}},
                                         DecodeCase{"F5", kCsi + "[E", {Code(0xF5)}},
                                         DecodeCase{"OtherBracketKey", kCsi + "[F", {kNone}},
                                         DecodeCase{"CutOff", kCsi + "[", {kNone}, true}),
                         TestName);

// An unlisted sequence is read up to its final byte and becomes exactly one kNone, so none of its
// bytes reach line input: in "99~x" only x survives. The 20-digit parameter is too large for 64
// bits and must not wrap round to a listed key number. A control byte inside a sequence is kept as
// a key of its own, but what precedes it matters: ESC O then Enter gives Alt+O and Enter, while
// ESC [ 1 then Enter gives kNone and Enter.
INSTANTIATE_TEST_SUITE_P(
    UnknownSequences, KeyDecoderTest,
    testing::Values(
        DecodeCase{"UnlistedTilde", kCsi + "99~x", {kNone, Char('x')}},
        DecodeCase{"F13", kCsi + "25~", {kNone}},
        DecodeCase{"PastedTextMarkers",
                   kCsi + "200~ab" + kCsi + "201~",
                   {kNone, Char('a'), Char('b'), kNone}},
        DecodeCase{"PrivateMarker", kCsi + "?25h1", {kNone, Char('1')}},
        DecodeCase{"ThreeParameters", kCsi + "1;5;2A", {kNone}},
        DecodeCase{"Subparameter", kCsi + "1:5A", {kNone}},
        DecodeCase{"Intermediate", kCsi + "1 A", {kNone}},
        DecodeCase{"UnlistedFinal", kCsi + "1;5X", {kNone}},
        DecodeCase{"NoKeyNumber", kCsi + "~", {kNone}},
        DecodeCase{"CursorWithCount", kCsi + "7A", {kNone}},
        DecodeCase{"CursorWithCountAndModifier", kCsi + "2;5A", {kNone}},
        DecodeCase{"HugeParameter", kCsi + "99999999999999999999~", {kNone}},
        DecodeCase{"UnlistedSs3", kSs3 + "xq", {kNone, Char('q')}},
        DecodeCase{"ShiftTabIsCsiOnly", kSs3 + "Z", {kNone}},
        DecodeCase{"KeypadEnterIsSs3Only", kCsi + "M", {kNone}},
        DecodeCase{"ModifiedKeypadEnter", kSs3 + "5M", {kNone}},
        DecodeCase{"CutOffSequence", kCsi + "1;5", {kNone}, true},
        // A byte that no sequence holds ends the partial one, which counts as a key of its own.
        DecodeCase{"ControlInsideSequence", kCsi + "1\x0d", {kNone, Char(13)}},
        DecodeCase{"AltOThenEnter", kSs3 + "\x0d", {Code(0xCF), Char(13)}},
        DecodeCase{"EscInsideSequence", kCsi + "2\x1b[B", {kNone, Code(0x82)}}),
    TestName);

// A character arrives as a one-byte code: C2 B1 is (2 << 6) + 0x31 = U+00B1, delivered as 0xF1.
// Characters without such a code and malformed bytes disappear without even a kNone, and the byte
// that cuts a character short is still decoded. Overlong forms need a check of their own: E0 82 B1
// also works out to U+00B1, yet must give nothing.
INSTANTIATE_TEST_SUITE_P(
    Utf8, KeyDecoderTest,
    testing::Values(DecodeCase{"PlusMinus", "\xc2\xb1", {Char(0xF1)}},
                    DecodeCase{"EAcute", "\xc3\xa9", {Char(0x82)}},
                    DecodeCase{"BoxDrawing", "\xe2\x95\x94", {Char(0xC9)}},
                    DecodeCase{"Pi", "\xcf\x80", {Char(0xE3)}},
                    DecodeCase{"NotInCodePage",
                               "a\xe2\x82\xac"
                               "b",
                               {Char('a'), Char('b')}},
                    DecodeCase{"LowGlyphIsNoCharacter", "\xe2\x98\xba", {}},
                    DecodeCase{"FourBytes", "\xf0\x9f\x98\x80z", {Char('z')}},
                    DecodeCase{"StrayContinuation", "\xa9x", {Char('x')}},
                    DecodeCase{"CutShort", "\xc3z", {Char('z')}},
                    DecodeCase{"CutShortByEsc", "\xe2\x95" + kCsi + "A", {Code(0x88)}},
                    DecodeCase{"Overlong", "\xc0\xaf\xe0\x80\xafk", {Char('k')}},
                    DecodeCase{"OverlongPlusMinus", "\xe0\x82\xb1", {}},
                    DecodeCase{"Surrogate", "\xed\xa0\x80", {}},
                    DecodeCase{"BeyondUnicode", "\xf4\x90\x80\x80", {}},
                    DecodeCase{"ImpossibleLead",
                               "\xff\xfe"
                               "c",
                               {Char('c')}},
                    DecodeCase{"CutOffByDelay", "\xc3", {}, true}),
    TestName);

// No delay passes in these rows, so the boundaries between keys must follow from the bytes alone,
// and characters and keys must keep their arrival order. An ESC followed at once by x is Alt+X,
// 0x58 + 0x80 = 0xD8, even if two keys were typed.
INSTANTIATE_TEST_SUITE_P(Streams, KeyDecoderTest,
                         testing::Values(DecodeCase{"KeysBackToBack",
                                                    kCsi + "A" + kCsi + "B" + kSs3 + "P",
                                                    {Code(0x88), Code(0x82), Code(0xF1)}},
                                         DecodeCase{"MixedLine",
                                                    "1.5\x7f" + kCsi + "D\xc2\xb1\x0d",
                                                    {Char('1'), Char('.'), Char('5'), Char(8),
                                                     Code(0x84), Char(0xF1), Char(13)}},
                                         DecodeCase{"EscThenLetterSoon",
                                                    "\x1bx" + kCsi + "C",
                                                    {Code(0xD8), Code(0x86)}}),
                         TestName);

// F1 to F12 in every form and with each single modifier.
struct FunctionKeyCodes {
  // Counts from 1; the tests subtract 1 to index kTildeNumbers and to step from the letter P.
  int number;
  // The order here is the column order of the rows below, which differs from the order of the
  // modifier numbers: shift is 2, ctrl is 5 and alt is 3.
  std::uint8_t plain, shift, ctrl, alt;
};

// Rows must stay in key order, because the letter-form test takes the first four as F1 to F4. The
// codes are 0xF0, 0xA0, 0x90 and 0xE0 plus the key number, so Ctrl+F10 is 0x90 + 10 = 0x9A.
constexpr std::array<FunctionKeyCodes, 12> kFunctionKeys{{
    {1, 0xF1, 0xA1, 0x91, 0xE1},
    {2, 0xF2, 0xA2, 0x92, 0xE2},
    {3, 0xF3, 0xA3, 0x93, 0xE3},
    {4, 0xF4, 0xA4, 0x94, 0xE4},
    {5, 0xF5, 0xA5, 0x95, 0xE5},
    {6, 0xF6, 0xA6, 0x96, 0xE6},
    {7, 0xF7, 0xA7, 0x97, 0xE7},
    {8, 0xF8, 0xA8, 0x98, 0xE8},
    {9, 0xF9, 0xA9, 0x99, 0xE9},
    {10, 0xFA, 0xAA, 0x9A, 0xEA},
    {11, 0xFB, 0xAB, 0x9B, 0xEB},
    {12, 0xFC, 0xAC, 0x9C, 0xEC},
}};

// The number in CSI n~ of F1 to F12.
constexpr std::array<int, 12> kTildeNumbers{11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};

// The keys of one read followed by the delay (ESC O alone is Alt+O only once the delay is over).
std::vector<Key> DecodeAll(const std::string& bytes) {
  // A new decoder for each call keeps one form's leftovers from changing the next result.
  KeyDecoder decoder;
  PushAll(decoder, bytes);
  // After a complete sequence nothing is pending and this adds no key, so the helper serves both
  // complete and open input.
  decoder.Expire();
  return Drain(decoder);
}

TEST(KeyDecoderFunctionKeysTest, TildeFormsWithModifiers) {
  for (const FunctionKeyCodes& f : kFunctionKeys) {
    // The numbers skip 16 and 22, hence a table instead of a sum: F6 takes index 5, which is 17,
    // and F11 takes index 10, which is 23.
    const std::string number = std::to_string(kTildeNumbers[f.number - 1]);
    SCOPED_TRACE("F" + std::to_string(f.number));
    EXPECT_EQ(DecodeAll(kCsi + number + "~"), std::vector{Code(f.plain)});
    EXPECT_EQ(DecodeAll(kCsi + number + ";2~"), std::vector{Code(f.shift)});
    EXPECT_EQ(DecodeAll(kCsi + number + ";5~"), std::vector{Code(f.ctrl)});
    EXPECT_EQ(DecodeAll(kCsi + number + ";3~"), std::vector{Code(f.alt)});
    // Modifier 6 is Ctrl with Shift. The expected result is a single kNone, which rules out
    // falling back to either modifier's code.
    EXPECT_EQ(DecodeAll(kCsi + number + ";6~"), std::vector{kNone});
  }
}

TEST(KeyDecoderFunctionKeysTest, LetterFormsOfF1ToF4) {
  for (const FunctionKeyCodes& f : std::span(kFunctionKeys).first(4)) {
    // F1 to F4 end in P, Q, R and S: for F3, 'P' + 3 - 1 is R. The parentheses matter, since
    // braces would build a two-character string from the count and the letter.
    const std::string final(1, static_cast<char>('P' + f.number - 1));
    SCOPED_TRACE("F" + std::to_string(f.number));
    EXPECT_EQ(DecodeAll(kSs3 + final), std::vector{Code(f.plain)});
    EXPECT_EQ(DecodeAll(kCsi + final), std::vector{Code(f.plain)});
    EXPECT_EQ(DecodeAll(kCsi + "1;2" + final), std::vector{Code(f.shift)});
    EXPECT_EQ(DecodeAll(kCsi + "1;5" + final), std::vector{Code(f.ctrl)});
    // Here the modifier stands alone, without the leading 1: ESC O 3 Q is Alt+F2, 0xE2. The next
    // check covers the two-parameter form after the same prefix.
    EXPECT_EQ(DecodeAll(kSs3 + "3" + final), std::vector{Code(f.alt)});
    EXPECT_EQ(DecodeAll(kSs3 + "1;5" + final), std::vector{Code(f.ctrl)});
  }
}

// Runs through DecodeAll because uppercase O is also the start of a longer sequence and would stay
// pending without the expiry; the other letters resolve at once.
TEST(KeyDecoderAltTest, EveryLetterInEitherCase) {
  constexpr std::uint8_t kAltOffset = 0x80;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const Key expected = Code(static_cast<std::uint8_t>(letter + kAltOffset));
    const char lower = static_cast<char>(letter - 'A' + 'a');
    // Wrapping the ESC in std::string makes + append the letter; on a bare literal it would be
    // pointer arithmetic.
    EXPECT_EQ(DecodeAll(std::string("\x1b") + letter), std::vector{expected}) << letter;
    EXPECT_EQ(DecodeAll(std::string("\x1b") + lower), std::vector{expected}) << lower;
  }
}

TEST(KeyDecoderWaitTest, LoneEscWaitsForTheDelay) {
  KeyDecoder decoder;
  decoder.Push(0x1b);
  EXPECT_TRUE(decoder.Waiting());
  // Asking for a stroke while the ESC is pending must neither return it early nor lose it, as the
  // later drain still finds it.
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Expire();
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_EQ(Drain(decoder), std::vector{Char(27)});
  decoder.Expire();  // nothing more is pending
  EXPECT_EQ(decoder.Next(), std::nullopt);
}

TEST(KeyDecoderWaitTest, SequenceSplitAcrossReadsDecodes) {
  const std::string whole = kCsi + "1;5A";
  // The six bytes are cut after 1 to 5 of them, so both halves are never empty. A cut after 1
  // leaves a bare ESC and a cut after 2 leaves ESC [, each of which would be a key by itself if
  // the delay ran out.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    KeyDecoder decoder;
    PushAll(decoder, whole.substr(0, cut));
    EXPECT_TRUE(decoder.Waiting()) << "cut after " << cut;
    EXPECT_EQ(decoder.Next(), std::nullopt) << "cut after " << cut;
    PushAll(decoder, whole.substr(cut));
    // No Expire comes first: the final A must complete the sequence by itself. The single 0x9F
    // also shows that the split left no extra key behind.
    EXPECT_EQ(Drain(decoder), std::vector{Code(0x9F)}) << "cut after " << cut;
  }
}

TEST(KeyDecoderWaitTest, Utf8SplitAcrossReadsDecodes) {
  KeyDecoder decoder;
  decoder.Push(0xe2);
  decoder.Push(0x95);
  // Two of three bytes are in. The lead byte 0xE2 announces a three-byte character, so the decoder
  // waits here just as it does for an escape sequence.
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Push(0x94);
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_EQ(Drain(decoder), std::vector{Char(0xC9)});
}

TEST(KeyDecoderWaitTest, DecoderIsReadyAgainAfterEveryKindOfEnding) {
  // After a resolved, an unknown and a malformed sequence the next key still decodes.
  for (const std::string& before : {std::string("\x1b"), kCsi + "?1;2;3$", std::string("\xc3")}) {
    KeyDecoder decoder;
    PushAll(decoder, before);
    // All three inputs are still open at this point and this call ends them. Without it the first
    // would join the next key: ESC followed by ESC [ B is Alt+Down, 0xDD, not Down, 0x82.
    decoder.Expire();
    // The keys of the first input are thrown away, as only the decoder's state afterwards matters
    // here.
    Drain(decoder);
    PushAll(decoder, kCsi + "B");
    EXPECT_EQ(Drain(decoder), std::vector{Code(0x82)});
  }
}

// Push tells when a partial sequence began with its byte, since the reader's delay counts from
// that byte: also when the byte ended a sequence that was already waiting and began another, which
// must not inherit the old sequence's delay.
struct BeginCase {
  const char* name;
  std::string before;  // pushed first
  std::uint8_t byte;
  // False covers several outcomes: the byte continued a sequence, ended one, or was complete by
  // itself.
  bool begins;
};

void PrintTo(const BeginCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyDecoderBeginTest : public testing::TestWithParam<BeginCase> {};

TEST_P(KeyDecoderBeginTest, TellsWhetherTheByteBeganAPartialSequence) {
  const BeginCase& c = GetParam();
  KeyDecoder decoder;
  // Keys finished by these bytes stay queued, and the expected result of the next Push does not
  // depend on draining them.
  PushAll(decoder, c.before);
  EXPECT_EQ(decoder.Push(c.byte), c.begins);
  // Only the true case says anything about waiting. After ESC, a bracket returns false although
  // the decoder still waits, because the sequence began with the earlier byte.
  if (c.begins) {
    EXPECT_TRUE(decoder.Waiting());
  }
}

// A second ESC may still be the Alt prefix of a sequence, so it continues the first. A third
// cannot: the first two settle as one kNone and the third opens a new wait. Likewise 0xC3 after E2
// 95 drops the unfinished character and starts another, whereas a plain letter there also ends it
// but leaves nothing to wait for.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyDecoderBeginTest,
    testing::Values(BeginCase{"ALoneEsc", "", 0x1b, true}, BeginCase{"AUtf8Lead", "", 0xe2, true},
                    BeginCase{"ALetterBeginsNothing", "", 'a', false},
                    BeginCase{"TheBracketAfterEscContinues", "\x1b", '[', false},
                    BeginCase{"ASecondEscContinuesAsTheAltPrefix", "\x1b", 0x1b, false},
                    BeginCase{"AContinuationByteContinues", "\xe2", 0x95, false},
                    BeginCase{"TheFinalByteEndsAndBeginsNothing", kCsi, 'A', false},
                    BeginCase{"AThirdEscBeginsAnew", "\x1b\x1b", 0x1b, true},
                    BeginCase{"AUtf8LeadAfterEscEscBeginsAnew", "\x1b\x1b", 0xe2, true},
                    BeginCase{"AnEscAfterACutOffCharacterBeginsAnew", "\xe2", 0x1b, true},
                    BeginCase{"AUtf8LeadAfterACutOffCharacterBeginsAnew", "\xe2\x95", 0xc3, true},
                    BeginCase{"ALetterAfterACutOffCharacterBeginsNothing", "\xe2", 'a', false},
                    BeginCase{"AnEscInsideASequenceBeginsAnew", kCsi + "1", 0x1b, true}),
    [](const testing::TestParamInfo<BeginCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
