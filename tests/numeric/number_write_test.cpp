// Writing integers and reals in fields, and the decimal digit strings behind the real texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "numeric/integer_text.h"
#include "numeric/real6.h"
#include "numeric/real_parse.h"
#include "numeric/real_text.h"
#include "support/case_names.h"
#include "text/string_stream.h"

namespace gj {
namespace {

// A value given as "n/d" (the rounded quotient) or as a decimal text that the reader accepts.
Real6 ValueOf(std::string_view text) {
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const IntegerConversion n = TextToInteger(text.substr(0, slash));
    const IntegerConversion d = TextToInteger(text.substr(slash + 1));
    return Real6Divide(Real6FromInteger(n.value), Real6FromInteger(d.value)).value;
  }
  const RealConversion r = TextToReal(text);
  EXPECT_FALSE(r.Failed() || r.unconsumed != 0) << text;
  return r.value;
}

// Blanks are shown as underscores in the tables.
std::string Blanks(std::string_view shown) {
  std::string text(shown);
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

constexpr Real6 kLargest = Real6FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
constexpr Real6 kSmallest = Real6FromBytes(0x01, 0x00, 0x00, 0x00, 0x00, 0x00);
// A zero with the sign bit set: nothing produces it, but its text still shows the sign.
constexpr Real6 kSignedZero = Real6FromBytes(0x00, 0x00, 0x00, 0x00, 0x00, 0x80);

// A value given as text (read as ValueOf reads it) or as its bytes, written in a field.
struct FieldCase {
  std::string_view value;
  int width;
  int decimals;
  std::string text;
  std::optional<Real6> bytes = std::nullopt;
};

FieldCase BytesCase(Real6 bytes, int width, int decimals, std::string text) {
  return {"", width, decimals, std::move(text), bytes};
}

class RealFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(RealFieldTest, WritesTheText) {
  const FieldCase& c = GetParam();
  StringTarget target;
  WriteRealField(target, c.bytes ? *c.bytes : ValueOf(c.value), static_cast<std::int16_t>(c.width),
                 static_cast<std::int16_t>(c.decimals));
  EXPECT_EQ(target.Text(), Blanks(c.text));
}

std::string FieldCaseName(const testing::TestParamInfo<FieldCase>& info) {
  const FieldCase& c = info.param;
  return test::TextCaseName(info.index, (c.bytes ? c.text : std::string(c.value)) + "_Width" +
                                            std::to_string(c.width) + "_Decimals" +
                                            std::to_string(c.decimals));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealFieldTest,
    testing::Values(
        FieldCase{"1", 17, -1, "_1.0000000000E+00"}, FieldCase{"-1", 17, -1, "-1.0000000000E+00"},
        FieldCase{"0", 17, -1, "_0.0000000000E+00"},
        FieldCase{"123.456", 17, -1, "_1.2345600000E+02"},
        FieldCase{"1/3", 17, -1, "_3.3333333333E-01"},
        FieldCase{"2/3", 17, -1, "_6.6666666667E-01"},
        FieldCase{"0.00001", 17, -1, "_1.0000000000E-05"},
        FieldCase{"1", 20, -1, "____1.0000000000E+00"}, FieldCase{"1", 10, -1, "_1.000E+00"},
        FieldCase{"1", 8, -1, "_1.0E+00"}, FieldCase{"1", 5, -1, "_1.0E+00"},
        FieldCase{"1", 10, 4, "____1.0000"}, FieldCase{"-123.456", 10, 4, "_-123.4560"},
        FieldCase{"2.5", 0, 0, "3"}, FieldCase{"0.5", 0, 0, "1"}, FieldCase{"0.125", 0, 2, "0.13"},
        FieldCase{"-0.00004", 0, 4, "-0.0000"}, FieldCase{"-1/3", 0, 0, "-0"},
        FieldCase{"1", 0, 20, "1.00000000000"},
        FieldCase{"123456789012345", 0, 0, "123456789010000"}, FieldCase{"99999.5", 0, 0, "99999"},
        FieldCase{"3E-39", 0, 4, "0.0000"},
        // A carry through every kept digit moves the point.
        FieldCase{"9.96", 0, 1, "10.0"}, FieldCase{"-0.96", 0, 1, "-1.0"},
        FieldCase{"0.96", 17, -1, "_9.6000000000E-01"}, FieldCase{"9.99996", 10, -1, "_1.000E+01"},
        FieldCase{"0.6", 0, 0, "1"}, FieldCase{"0.04", 0, 1, "0.0"}, FieldCase{"0.05", 0, 1, "0.1"},
        FieldCase{"1E+38", 0, 0, "1" + std::string(38, '0')}, FieldCase{"-12.5", 3, 0, "-13"},
        FieldCase{"1", -5, -1, "_1.0E+00"}, FieldCase{"1", 0, -1, "_1.0E+00"}),
    FieldCaseName);

// The largest magnitude is 1.70141183460314...E+38, the smallest 2.93873587705571...E-39; the
// smallest one's digit string is 293873587705, so its eleventh digit is rounded up.
INSTANTIATE_TEST_SUITE_P(
    Extremes, RealFieldTest,
    testing::Values(BytesCase(kLargest, 17, -1, "_1.7014118346E+38"),
                    BytesCase(Real6FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), 17, -1,
                              "-1.7014118346E+38"),
                    BytesCase(kLargest, 0, 11,
                              "17014118346" + std::string(28, '0') + "." + std::string(11, '0')),
                    BytesCase(kSmallest, 17, -1, "_2.9387358771E-39"),
                    BytesCase(kSmallest, 0, 11, "0.00000000000"),
                    BytesCase(kSignedZero, 0, 4, "-0.0000"),
                    BytesCase(kSignedZero, 17, -1, "-0.0000000000E+00")),
    FieldCaseName);

TEST(RealToTextTest, CodesOutsideTheRangeAreBroughtIntoIt) {
  const Real6 third = ValueOf("1/3");
  EXPECT_EQ(RealToText(third, 99).View(), RealToText(third, 11).View());
  EXPECT_EQ(RealToText(third, 11).View(), "0.33333333333");
  EXPECT_EQ(RealToText(third, -99).View(), RealToText(third, -11).View());
  EXPECT_EQ(RealToText(third, -11).View(), " 3.3333333333E-01");
  // Code -1 is floating-point notation with a single digit.
  EXPECT_EQ(RealToText(ValueOf("2/3"), -1).View(), " 7.E-01");
}

TEST(RealFieldTest, WideFieldsArePaddedInFull) {
  StringTarget target;
  WriteRealField(target, ValueOf("1"), 300, 2);
  EXPECT_EQ(target.Text(), std::string(296, ' ') + "1.00");
}

struct DigitsCase {
  std::string_view value;
  std::string_view digits;
  int exponent;
};

class DecimalDigitsTest : public testing::TestWithParam<DigitsCase> {};

std::string DigitText(const DecimalDigitString& s) {
  std::string text;
  for (std::uint8_t d : s.digits) text.push_back(static_cast<char>('0' + d));
  return text;
}

TEST_P(DecimalDigitsTest, GivesTheCutOffExpansion) {
  const DigitsCase& c = GetParam();
  const DecimalDigitString s = DecimalDigits(ValueOf(c.value));
  EXPECT_EQ(DigitText(s), c.digits);
  EXPECT_EQ(s.exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalDigitsTest,
    testing::Values(DigitsCase{"0", "000000000000", 0}, DigitsCase{"99999.5", "999994999999", 4},
                    DigitsCase{"0.5", "500000000000", -1}, DigitsCase{"0.125", "125000000000", -1},
                    DigitsCase{"-2.5", "250000000000", 0}, DigitsCase{"1/3", "333333333333", -1}),
    test::NameByText<&DigitsCase::value>{});

TEST(DecimalDigitsTest, ExactPowersOfTenGiveASingleDigit) {
  // 10^k is exact up to 10^17 (5^17 still fits in 40 bits), and so is its scaling back to 1.
  std::int64_t power = 1;
  for (int k = 0; k <= 17; ++k, power *= 10) {
    const std::string text = "1e" + std::to_string(k);
    const DecimalDigitString s = DecimalDigits(ValueOf(text));
    EXPECT_EQ(DigitText(s), "100000000000") << text;
    EXPECT_EQ(s.exponent, k) << text;
  }
}

TEST(DecimalDigitsTest, LeadingDigitIsNonZeroForEveryExponent) {
  // Scaling is monotonic, so the two ends of each binade bound every value in it.
  for (int e = 1; e <= 255; ++e) {
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
      const Real6 x = Real6FromBytes(static_cast<std::uint8_t>(e), fill, fill, fill, fill,
                                     static_cast<std::uint8_t>(fill & 0x7F));
      const DecimalDigitString s = DecimalDigits(x);
      EXPECT_GE(s.digits[0], 1) << "exponent byte " << e;
      EXPECT_LE(s.digits[0], 9) << "exponent byte " << e;
      EXPECT_GE(s.exponent, -39);
      EXPECT_LE(s.exponent, 38);
    }
  }
}

TEST(DecimalDigitsTest, StaysWithinAFewUnitsOfTheExactDigits) {
  // Where 128 bits hold the exact product (values from about 1.8E-12 to 2.7E+11), the string read
  // as a 12-digit integer lies within a few units of the exact digits: the scaled value y has
  // been rounded, and its expansion is cut off.
  __extension__ typedef unsigned __int128 Wide;
  constexpr int kLowExponent = 90;
  constexpr int kHighExponent = 166;
  // The value is significand x 2^(e - 168).
  constexpr int kPointShift = Real6Format::kBias + Real6Format::kSignificandBits - 1;
  constexpr std::int64_t kTolerance = 3;
  std::mt19937_64 random(977);
  for (int n = 0; n < 100000; ++n) {
    const int e = kLowExponent + static_cast<int>(random() % (kHighExponent - kLowExponent + 1));
    const std::uint64_t significand =
        (random() & (Real6Format::kHiddenBit - 1)) | Real6Format::kHiddenBit;
    const DecimalDigitString s = DecimalDigits(Real6Pack(false, e, significand));
    std::int64_t digits = 0;
    for (std::uint8_t d : s.digits) digits = digits * 10 + d;
    Wide scale = 1;
    for (int k = 0; k < 11 - s.exponent; ++k) scale *= 10;
    const auto exact = static_cast<std::int64_t>((Wide{significand} * scale) >> (kPointShift - e));
    ASSERT_LE(std::abs(digits - exact), kTolerance) << "exponent byte " << e;
  }
}

struct IntegerFieldCase {
  std::int32_t value;
  int width;
  std::string_view text;
};

class IntegerFieldTest : public testing::TestWithParam<IntegerFieldCase> {};

TEST_P(IntegerFieldTest, WritesTheText) {
  const IntegerFieldCase& c = GetParam();
  StringTarget target;
  WriteIntegerField(target, c.value, static_cast<std::int16_t>(c.width));
  EXPECT_EQ(target.Text(), Blanks(c.text));
  EXPECT_EQ(IntegerToText(c.value).View(), Blanks(c.text).substr(c.text.find_first_not_of('_')));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerFieldTest,
    testing::Values(IntegerFieldCase{5, 2, "_5"}, IntegerFieldCase{20, 2, "20"},
                    IntegerFieldCase{-1, 2, "-1"}, IntegerFieldCase{123, 2, "123"},
                    IntegerFieldCase{7, 0, "7"}, IntegerFieldCase{0, 3, "__0"},
                    IntegerFieldCase{-7, -4, "-7"},
                    IntegerFieldCase{2147483647, 12, "__2147483647"},
                    IntegerFieldCase{-2147483647 - 1, 0, "-2147483648"}),
    [](const auto& info) {
      return test::TextCaseName(info.index, std::to_string(info.param.value) + "_Width" +
                                                std::to_string(info.param.width));
    });

}  // namespace
}  // namespace gj
