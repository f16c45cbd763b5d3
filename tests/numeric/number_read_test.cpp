// Reading integer and real tokens, the line skip, the pending status and the end of the data.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes/control_bytes.h"
#include "numeric/integer_text.h"
#include "numeric/real6.h"
#include "numeric/real_parse.h"
#include "numeric/real_text.h"
#include "numeric/token_read.h"
#include "support/case_names.h"
#include "support/line_list_source.h"
#include "text/string_stream.h"
#include "text/text_lines.h"

namespace gj {
namespace {

struct IntegerTokenCase {
  std::string_view token;
  std::optional<std::int32_t> value;  // nothing: rejected
};

class IntegerTokenTest : public testing::TestWithParam<IntegerTokenCase> {};

TEST_P(IntegerTokenTest, ReadsOrRejects) {
  const IntegerTokenCase& c = GetParam();
  StringSource source{std::string(c.token)};
  const std::int32_t value = ReadIntegerToken(source);
  if (c.value) {
    EXPECT_EQ(value, *c.value);
    EXPECT_EQ(source.IoResult(), 0);
  } else {
    EXPECT_EQ(value, 0);
    EXPECT_EQ(source.IoResult(), kInvalidNumericFormat);
  }
  StringSource again{std::string(c.token)};
  EXPECT_FALSE(ScanIntegerToken(again).Missing());
}

constexpr std::optional<std::int32_t> kRejected;

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerTokenTest,
    testing::Values(
        IntegerTokenCase{"0", 0}, IntegerTokenCase{"-0", 0}, IntegerTokenCase{"+5", 5},
        IntegerTokenCase{"00012", 12}, IntegerTokenCase{"$10", 16}, IntegerTokenCase{"$ff", 255},
        IntegerTokenCase{"-$10", -16}, IntegerTokenCase{"$FFFF", 65535},
        IntegerTokenCase{"2147483647", 2147483647},
        IntegerTokenCase{"-2147483648", -2147483647 - 1}, IntegerTokenCase{"2147483648", kRejected},
        IntegerTokenCase{"-2147483649", kRejected}, IntegerTokenCase{"65538", 65538},
        IntegerTokenCase{"40000", 40000}, IntegerTokenCase{"12a", kRejected},
        IntegerTokenCase{"a", kRejected}, IntegerTokenCase{"+", kRejected},
        IntegerTokenCase{"-", kRejected}, IntegerTokenCase{"$", kRejected},
        IntegerTokenCase{"1e3", kRejected}, IntegerTokenCase{"1.5", kRejected},
        IntegerTokenCase{"+-5", kRejected}, IntegerTokenCase{"$100000000", kRejected},
        // A hexadecimal token is a 32-bit pattern; a decimal one stops before 2^28 x 10.
        IntegerTokenCase{"$FFFFFFFF", -1}, IntegerTokenCase{"$80000000", -2147483647 - 1},
        IntegerTokenCase{"-$FFFFFFFF", 1}, IntegerTokenCase{"$0000000012", 18},
        IntegerTokenCase{"$g", kRejected}, IntegerTokenCase{"$-1", kRejected},
        IntegerTokenCase{"2684354559", kRejected}, IntegerTokenCase{"0000000000099", 99},
        IntegerTokenCase{"5-", kRejected}),
    test::NameByText<&IntegerTokenCase::token>{});

TEST(TextToIntegerTest, ReportsWhatIsLeftUnconsumed) {
  const IntegerConversion digitsThenLetter = TextToInteger("12a");
  EXPECT_FALSE(digitsThenLetter.Failed());
  EXPECT_EQ(digitsThenLetter.value, 12);
  EXPECT_EQ(digitsThenLetter.unconsumed, 1u);

  const IntegerConversion noDigit = TextToInteger("+-5");
  EXPECT_FALSE(noDigit.Failed());
  EXPECT_EQ(noDigit.value, 0);
  EXPECT_EQ(noDigit.unconsumed, 2u);

  // A hexadecimal number that stops early has its sign checked like a decimal one.
  EXPECT_TRUE(TextToInteger("$FFFFFFFFx").Failed());
  EXPECT_TRUE(TextToInteger("").Failed());
}

TEST(ReadIntegerLineTest, KeepsTheLow16Bits) {
  StringSource source{"65538\r\n40000\r\n$FFFF\r\n-32769\r\n"};
  for (std::int16_t expected : {2, -25536, -1, 32767}) {
    EXPECT_EQ(ReadIntegerLine(source), expected);
  }
}

// The six bytes, written as hexadecimal pairs separated by blanks.
Real6 Hex(std::string_view bytes) {
  Real6 r;
  for (std::size_t i = 0; i < r.bytes.size(); ++i) {
    r.bytes[i] =
        static_cast<std::uint8_t>(TextToInteger("$" + std::string(bytes.substr(3 * i, 2))).value);
  }
  return r;
}

struct RealTokenCase {
  std::string_view token;
  std::optional<std::string_view> bytes;  // nothing: rejected
};

class RealTokenTest : public testing::TestWithParam<RealTokenCase> {};

TEST_P(RealTokenTest, ReadsOrRejects) {
  const RealTokenCase& c = GetParam();
  StringSource source{std::string(c.token)};
  const Real6 value = ReadRealToken(source);
  if (c.bytes) {
    EXPECT_EQ(value, Hex(*c.bytes));
    EXPECT_EQ(source.IoResult(), 0);
  } else {
    EXPECT_EQ(value, Real6{});
    EXPECT_EQ(source.IoResult(), kInvalidNumericFormat);
  }
}

constexpr std::optional<std::string_view> kNoValue;
constexpr std::string_view kZero = "00 00 00 00 00 00";
constexpr std::string_view kOne = "81 00 00 00 00 00";
constexpr std::string_view kThousand = "8A 00 00 00 00 7A";

INSTANTIATE_TEST_SUITE_P(
    Table, RealTokenTest,
    testing::Values(
        RealTokenCase{"1", kOne}, RealTokenCase{"-1.5", "81 00 00 00 00 C0"},
        RealTokenCase{"+.5", "80 00 00 00 00 00"}, RealTokenCase{"5.", "83 00 00 00 00 20"},
        RealTokenCase{".", kZero}, RealTokenCase{"-.", kZero}, RealTokenCase{"-0", kZero},
        RealTokenCase{"1e3", kThousand}, RealTokenCase{"1E+3", kThousand},
        RealTokenCase{"5.e3", "8D 00 00 00 40 1C"}, RealTokenCase{"1e$A", "A2 00 00 F9 02 15"},
        RealTokenCase{"1.71e38", kNoValue}, RealTokenCase{"2e38", kNoValue},
        RealTokenCase{"1e39", kNoValue}, RealTokenCase{"2.9e-39", kZero},
        RealTokenCase{"1e-63", kZero}, RealTokenCase{"1e63", kNoValue},
        RealTokenCase{"1e64", kNoValue}, RealTokenCase{"1e-64", kNoValue},
        RealTokenCase{"0e39", kNoValue}, RealTokenCase{"1.2.3", kNoValue},
        RealTokenCase{"1,5", kNoValue}, RealTokenCase{"e3", kNoValue},
        RealTokenCase{"E3", kNoValue}, RealTokenCase{"1e", kNoValue},
        RealTokenCase{"1e+", kNoValue}, RealTokenCase{"$10", kNoValue},
        RealTokenCase{"1d3", kNoValue},
        // Underflow is decided after rounding, so a text just below 2^-128 reads as 2^-128.
        RealTokenCase{"2.938735877055e-39", "01 00 00 00 00 00"},
        RealTokenCase{"-2.938735877055e-39", "01 00 00 00 00 80"},
        // The scaling of the long digit string rounds past the largest value; the written form
        // of the largest value reads fine, two units below it.
        RealTokenCase{"1.70141183460314e38", kNoValue},
        RealTokenCase{"1.7014118346E+38", "FF FE FF FF FF 7F"}, RealTokenCase{"-0.0e5", kZero},
        // Fraction digits and the exponent together may reach -74, not -75.
        RealTokenCase{"0.00000000000e-63", kZero}, RealTokenCase{"0.000000000000e-63", kNoValue},
        RealTokenCase{"0e-64", kNoValue}, RealTokenCase{".5e", kNoValue},
        RealTokenCase{"+", kNoValue}, RealTokenCase{"1e3x", kNoValue},
        RealTokenCase{"1e-$3F", kZero}, RealTokenCase{"1e$40", kNoValue}),
    test::NameByText<&RealTokenCase::token>{});

TEST(ReadRealTokenTest, LargestDecimalTextsNearTheTop) {
  // 1.7e38 is accepted and written back as it was read.
  StringSource source{"1.7e38"};
  const Real6 value = ReadRealToken(source);
  EXPECT_EQ(source.IoResult(), 0);
  EXPECT_EQ(RealToText(value, -11).View(), " 1.7000000000E+38");
}

// The accumulation and scaling exactly as the steps give them, one rounded Real6 step per
// digit, to check the integer fast path of TextToReal against.
RealConversion LiteralTextToReal(std::string_view text) {
  const RealConversion failure{Real6{}, 0, ConversionStatus::NotANumber};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  Real6 accumulator;
  const auto isDigit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  const auto step = [&] {
    const Real6Result ten = Real6TimesTen(accumulator);
    if (!ten.Ok()) return false;
    const Real6Result sum = Real6Add(ten.value, Real6FromInteger(text[i++] - '0'));
    accumulator = sum.value;
    return sum.Ok();
  };
  bool anyDigit = false;
  while (isDigit()) {
    if (!step()) return failure;
    anyDigit = true;
  }
  int t = 0;
  if (!anyDigit && (i == text.size() || text[i] != '.')) return failure;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit()) {
      if (!step()) return failure;
      --t;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const IntegerConversion x = TextToInteger(text.substr(i + 1));
    if (x.Failed() || x.value < -63 || x.value > 63) return failure;
    t += x.value;
    i = text.size() - x.unconsumed;
  }
  if (t < -36) {
    accumulator = Real6Scale(accumulator, -36).value;
    t += 36;
  }
  const Real6Result scaled = Real6Scale(accumulator, t);
  if (!scaled.Ok()) return failure;
  Real6 value = scaled.value;
  if (negative && !value.IsZero()) value.bytes[5] |= 0x80;
  return {value, text.size() - i};
}

void ExpectSameConversion(std::string_view text) {
  const RealConversion fast = TextToReal(text);
  const RealConversion literal = LiteralTextToReal(text);
  ASSERT_EQ(fast.Failed(), literal.Failed()) << text;
  if (literal.Failed()) return;
  ASSERT_EQ(fast.value, literal.value) << text;
  ASSERT_EQ(fast.unconsumed, literal.unconsumed) << text;
}

TEST(TextToRealTest, FastPathMatchesTheLiteralStepsAtTheExactLimit) {
  // 2^40 = 1099511627776: the accumulation leaves the exact integer range around there.
  for (std::string_view text :
       {"1099511627775", "1099511627776", "1099511627777", "10995116277751", "1099511627.7761",
        "109951162777.6", "99999999999999999", "0.00000000000000000000001099511627777",
        "12345678901234567890123456789012345678", "123456789012345678901234567890123456789",
        "1234567890123456789012345678901234567890", "-0.000000000000000000000000000000000001e-38",
        "0000000000000000000000000000000000000000000000001", "17014118346031448922677663118152"}) {
    ExpectSameConversion(text);
  }
}

std::string RandomDigits(std::mt19937_64& random, int count) {
  std::string digits;
  // Runs of one digit (zeros and nines) reach the rounding edges more often than uniform digits.
  const int style = static_cast<int>(random() % 4);
  for (int k = 0; k < count; ++k) {
    const auto uniform = static_cast<char>('0' + random() % 10);
    digits.push_back(style == 0 ? '9' : style == 1 && k > 0 ? '0' : uniform);
  }
  return digits;
}

TEST(TextToRealTest, FastPathMatchesTheLiteralStepsOnRandomTexts) {
  std::mt19937_64 random(20240611);
  constexpr int kTexts = 200000;
  constexpr std::string_view kSigns[] = {"", "+", "-"};
  for (int n = 0; n < kTexts; ++n) {
    std::string text(kSigns[random() % 3]);
    text += RandomDigits(random, static_cast<int>(random() % 22));
    if (random() % 4 != 0) text += "." + RandomDigits(random, static_cast<int>(random() % 22));
    if (random() % 2 != 0) {
      const int exponent = static_cast<int>(random() % 141) - 70;
      text += random() % 2 != 0 ? "e" : "E";
      // The data file's form, with its sign and two digits, beside the shortest one.
      std::array<char, 8> written{};
      std::snprintf(written.data(), written.size(), random() % 2 != 0 ? "%+03d" : "%d", exponent);
      text += written.data();
    }
    // Now and then a character that ends the number: a byte next to the digits' codes, a letter,
    // a space, where eight digits would otherwise be read at once.
    if (random() % 8 == 0 && !text.empty()) {
      constexpr std::string_view kEnders = ":/x ";
      text.insert(random() % text.size(), 1, kEnders[random() % kEnders.size()]);
    }
    ExpectSameConversion(text);
  }
}

// 13 to 20 significant digits, where the rounded steps of the accumulation are worked in an
// integer below 2^60: the form savetxt writes ("%.18e"), whole numbers around 2^40 and 2^60, and
// runs of nines and zeros that carry through the rounding.
TEST(TextToRealTest, LongDigitRunsMatchTheLiteralSteps) {
  for (std::string_view text :
       {"1152921504606846975", "1152921504606846976", "11529215046068469759", "1099511627776.5",
        "9999999999999999999", "99999999999999999999", "1000000000000000001", "1099511627777499999",
        "-9.999999999999999999e+37", "1.000000000000000000e-02", "5.497558138885000001e+11"}) {
    ExpectSameConversion(text);
  }
  std::mt19937_64 random(20270101);
  constexpr int kTexts = 200000;
  for (int n = 0; n < kTexts; ++n) {
    const int digits = 13 + static_cast<int>(random() % 8);
    std::string text = (random() % 2 != 0 ? "-" : "") + RandomDigits(random, 1);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits));
    std::string rest = RandomDigits(random, digits - 1);
    text += rest.substr(0, static_cast<std::size_t>(point)) + "." +
            rest.substr(static_cast<std::size_t>(point));
    std::array<char, 8> exponent{};
    std::snprintf(exponent.data(), exponent.size(), "e%+03d", static_cast<int>(random() % 61) - 30);
    ExpectSameConversion(text + exponent.data());
  }
}

// Reading and skipping, with the data handed out in pieces of 1 to 7 characters.
class ReadStreamTest : public testing::TestWithParam<std::size_t> {
 protected:
  StringSource Source(std::string text) const { return StringSource(std::move(text), GetParam()); }

  static std::int16_t IntegerLine(TextSource& source, bool expectOk = true) {
    const std::optional<std::int16_t> value = ReadIntegerLine(source);
    EXPECT_EQ(value.has_value(), expectOk);
    return value.value_or(0);
  }
  static Real6 RealLine(TextSource& source, bool expectOk = true) {
    const std::optional<Real6> value = ReadRealLine(source);
    EXPECT_EQ(value.has_value(), expectOk);
    return value.value_or(Real6{});
  }
  // Whether the next value is missing because the data has ended; reads nothing else.
  static bool DataEnded(TextSource& source) { return ScanRealToken(source).Missing(); }
};

TEST_P(ReadStreamTest, MissingValuesAtTheEndReadAsZero) {
  StringSource source = Source("3\r\n1.5\r\n");
  const ScannedToken<std::int32_t> order = ScanIntegerToken(source);
  EXPECT_EQ(order.value, 3);
  EXPECT_FALSE(order.Missing());
  SkipToNextLine(source);
  EXPECT_EQ(RealLine(source), Hex("81 00 00 00 00 40"));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(RealLine(source), Real6{});
    EXPECT_EQ(IntegerLine(source), 0);
    EXPECT_TRUE(DataEnded(source));
  }
}

TEST_P(ReadStreamTest, SeparatorsAndBlankLinesBeforeATokenAreSkipped) {
  StringSource source = Source("\r\n\r\n \t \x01\r\n  42  rest\r\n\n7");
  EXPECT_EQ(IntegerLine(source), 42);
  EXPECT_EQ(IntegerLine(source), 7);
  EXPECT_EQ(source.Peek(), kEndOfData);
}

TEST_P(ReadStreamTest, RejectedTokenLeavesTheRestOfItsLine) {
  StringSource source = Source("x 5\r\n9\r\n");
  const ScannedToken<std::int32_t> refused = ScanIntegerToken(source);
  EXPECT_FALSE(refused.Missing());
  EXPECT_TRUE(refused.Refused());
  EXPECT_EQ(refused.token.View(), "x");
  EXPECT_EQ(IntegerLine(source), 5);
  EXPECT_EQ(IntegerLine(source), 9);
}

TEST_P(ReadStreamTest, TextAfterAGoodNumberIsThrownAway) {
  StringSource source = Source("3 7\r\n-2.5e1 junk\r\n4\r\n");
  EXPECT_EQ(IntegerLine(source), 3);
  EXPECT_EQ(RealLine(source), Hex("85 00 00 00 00 C8"));
  EXPECT_EQ(IntegerLine(source), 4);
}

TEST_P(ReadStreamTest, IntegerTokenIsCutAfter32Characters) {
  // 33 ones: the first 32 overflow and are rejected; the 33rd is the next token.
  StringSource source = Source(std::string(33, '1') + "\r\n8\r\n");
  EXPECT_EQ(IntegerLine(source, false), 0);
  EXPECT_EQ(IntegerLine(source), 1);
  EXPECT_EQ(IntegerLine(source), 8);

  // An accepted shortened token loses its tail to the line skip.
  StringSource zeros = Source(std::string(32, '0') + "7\r\n8\r\n");
  EXPECT_EQ(IntegerLine(zeros), 0);
  EXPECT_EQ(IntegerLine(zeros), 8);
}

TEST_P(ReadStreamTest, RealTokenIsCutAfter64Characters) {
  StringSource source = Source(std::string(63, '0') + "1\r\n" + std::string(64, '0') + "7\r\n" +
                               std::string(64, 'x') + "9\r\n");
  EXPECT_EQ(RealLine(source), Hex("81 00 00 00 00 00"));
  EXPECT_EQ(RealLine(source), Real6{});
  EXPECT_EQ(RealLine(source, false), Real6{});
  EXPECT_EQ(RealLine(source), Hex("84 00 00 00 00 10"));
}

TEST_P(ReadStreamTest, PendingStatusBlocksReadsAndTheLineSkip) {
  StringSource source = Source("bad 5 6\r\n7\r\n");
  EXPECT_EQ(ReadIntegerToken(source), 0);
  EXPECT_TRUE(source.IoPending());
  // While the status is pending nothing is read or skipped.
  EXPECT_EQ(ReadIntegerToken(source), 0);
  EXPECT_EQ(ReadRealToken(source), Real6{});
  SkipToNextLine(source);
  EXPECT_EQ(source.IoResult(), kInvalidNumericFormat);
  EXPECT_EQ(source.IoResult(), 0);
  EXPECT_EQ(ReadIntegerToken(source), 5);
  EXPECT_EQ(IntegerLine(source), 6);
  EXPECT_EQ(IntegerLine(source), 7);
}

TEST_P(ReadStreamTest, EveryKindOfLineEndEndsOneLine) {
  // LF alone, CR alone and CR LF each end exactly one line.
  StringSource source = Source("1 a\n2 b\r3 c\r\n4 d\n\r5");
  for (std::int16_t expected : {1, 2, 3, 4, 5}) EXPECT_EQ(IntegerLine(source), expected);

  StringSource lines = Source("ab\r\ncd\n\ref\r\rgh\r\n\nij");
  for (std::string_view expected : {"ab", "cd", "", "ef", "", "gh", "", "ij"}) {
    EXPECT_EQ(ReadLineText(lines, 14), expected);
  }
  EXPECT_EQ(lines.Peek(), kEndOfData);
}

TEST_P(ReadStreamTest, CharacterTwentySixEndsTheData) {
  StringSource source = Source("7\r\n\x1a 8\r\n");
  EXPECT_EQ(IntegerLine(source), 7);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(IntegerLine(source), 0);
    EXPECT_TRUE(DataEnded(source));
    EXPECT_EQ(ReadLineText(source, 14), "");
  }
  EXPECT_EQ(source.Peek(), kEndOfDataMark);

  // A token ends before the mark, which stays unread.
  StringSource glued = Source("12\x1a");
  const ScannedToken<std::int32_t> twelve = ScanIntegerToken(glued);
  EXPECT_EQ(twelve.value, 12);
  EXPECT_FALSE(twelve.Missing());
  EXPECT_EQ(glued.Peek(), kEndOfDataMark);
}

TEST_P(ReadStreamTest, EachTokenKnowsItsLine) {
  // CR, LF and CR LF each end one line, also where a piece ends between CR and LF; LF CR is two.
  StringSource source = Source("\r\n 1\n\n2 x\r3\r\n\r\n4\n\r5 junk\r\n\x1a");
  for (std::size_t line : {2u, 4u, 5u, 7u, 9u}) {
    const ScannedToken<std::int32_t> token = ScanIntegerToken(source);
    EXPECT_EQ(token.line, line) << token.token.View();
    SkipToNextLine(source);
  }
  const ScannedToken<Real6> end = ScanRealToken(source);
  EXPECT_TRUE(end.Missing());
  EXPECT_EQ(end.line, 10u);
}

TEST_P(ReadStreamTest, LastValueWithoutLineEnd) {
  StringSource source = Source("2\r\n-0.125");
  EXPECT_EQ(IntegerLine(source), 2);
  const ScannedToken<Real6> last = ScanRealToken(source);
  EXPECT_EQ(last.value, Hex("7E 00 00 00 00 80"));
  EXPECT_FALSE(last.Missing());
  EXPECT_EQ(RealLine(source), Real6{});
  EXPECT_TRUE(DataEnded(source));
}

TEST(TypedLinesTest, EmptyLinesAreNoAnswerAndARejectedTokenLeavesItsLine) {
  test::LineListSource console({"\r\n", "   \r\n", "x 5\r\n", "7\r\n"});
  EXPECT_EQ(ReadIntegerLine(console), std::nullopt);
  EXPECT_EQ(console.LinesTaken(), 3u);
  // The 5 comes from the same line, without another line typed.
  EXPECT_EQ(ReadIntegerLine(console), 5);
  EXPECT_EQ(console.LinesTaken(), 3u);
  EXPECT_EQ(ReadIntegerLine(console), 7);
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, ReadStreamTest, testing::Range<std::size_t>(1, 8),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace gj
