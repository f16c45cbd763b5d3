// The exact value of a number token: what the reader accepts, read digit for digit.
#include "numeric/decimal_token.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/real_parse.h"
#include "support/case_names.h"

namespace gj {
namespace {

struct Exact {
  bool negative;
  std::string_view digits;
  std::int16_t exponent;
};

struct TokenCase {
  std::string token;
  std::optional<Exact> exact;  // nothing: the reader refuses the token
};

class ExactDecimalTest : public testing::TestWithParam<TokenCase> {};

TEST_P(ExactDecimalTest, GivesSignDigitsAndExponentOrNothing) {
  const TokenCase& c = GetParam();
  const std::optional<DecimalToken> decimal = ExactDecimal(c.token);
  ASSERT_EQ(decimal.has_value(), c.exact.has_value());
  if (!decimal) return;
  EXPECT_EQ(decimal->negative, c.exact->negative);
  EXPECT_EQ(decimal->Digits(), c.exact->digits);
  EXPECT_EQ(decimal->exponent, c.exact->exponent);
}

constexpr std::optional<Exact> kRefused;

// A fraction of 63 digits in 64 characters, and the digits of a longer token that the reader cuts.
const std::string kLongFraction = "0." + std::string(61, '0') + "1";
const std::string kLongDigits = "0" + std::string(61, '0') + "1";
const std::string kCutToken = kLongFraction + "9E5";

INSTANTIATE_TEST_SUITE_P(
    Table, ExactDecimalTest,
    testing::Values(
        TokenCase{"0.1", Exact{false, "01", -1}}, TokenCase{".5", Exact{false, "5", -1}},
        TokenCase{"-1.5", Exact{true, "15", -1}}, TokenCase{"+7E+02", Exact{false, "7", 2}},
        TokenCase{"12.5e-3", Exact{false, "125", -4}}, TokenCase{"1.", Exact{false, "1", 0}},
        TokenCase{"-0", Exact{true, "0", 0}}, TokenCase{".", Exact{false, "", 0}},
        TokenCase{"0.33333333333333333333", Exact{false, "033333333333333333333", -20}},
        // The reader gives 0 for 1E-63; the exact value is 10^-63.
        TokenCase{"1E-63", Exact{false, "1", -63}}, TokenCase{"2.5E-63", Exact{false, "25", -64}},
        TokenCase{"1e$A", Exact{false, "1", 10}}, TokenCase{"1e-$A", Exact{false, "1", -10}},
        // A hexadecimal exponent that fills the token is a 32-bit pattern: $FFFFFFFF is -1.
        TokenCase{"3e$FFFFFFFF", Exact{false, "3", -1}},
        TokenCase{"12345678901234567890", Exact{false, "12345678901234567890", 0}},
        TokenCase{kLongFraction, Exact{false, kLongDigits, -62}},
        TokenCase{kCutToken, Exact{false, kLongDigits, -62}},
        // Out of the Real6 range, or beyond the exponent's -63..63: refused as the reader does.
        TokenCase{"1e39", kRefused}, TokenCase{"0e39", kRefused}, TokenCase{"1e64", kRefused},
        TokenCase{"1e-64", kRefused}, TokenCase{"1e", kRefused}, TokenCase{"e5", kRefused},
        TokenCase{"1.5x", kRefused}, TokenCase{"--1", kRefused}, TokenCase{"", kRefused},
        TokenCase{"1,5", kRefused}),
    test::NameByText<&TokenCase::token>{});

// The verdict and the Real6 are the reader's, on the whole token; the exact decimal comes with
// every token accepted.
TEST(ConvertNumber, GivesTheReadersVerdictAndValueWithTheExactDecimal) {
  const std::string manyZeros = "1." + std::string(40, '0');
  for (const std::string_view token :
       {std::string_view("0.1"), std::string_view("-1.5e3"), std::string_view("."),
        std::string_view("1e39"), std::string_view("1.5x"), std::string_view(manyZeros),
        std::string_view("1E-63"), std::string_view("-0"), std::string_view("$1"),
        std::string_view("7e$A"), std::string_view()}) {
    const RealConversion real = TextToReal(token);
    const NumberConversion number = ConvertNumber(token);
    EXPECT_EQ(number.status, WholeTokenStatus(real)) << token;
    if (number.Failed()) continue;
    EXPECT_EQ(number.value.value, real.value) << token;
    EXPECT_EQ(number.value.exact.Digits(), ExactDecimal(token)->Digits()) << token;
  }
}

TEST(SameValue, ComparesTheNumbersNotTheirTexts) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool same;
  };
  const Case cases[] = {
      {"1.50", "15E-1", true},      {"0.1", "1.0000000000E-01", true},
      {"-0", "0.000E5", true},      {".", "0", true},
      {"100", "1E2", true},         {"-2", "2", false},
      {"1.5", "1.50000001", false}, {"0", "1E-63", false},
      {"12", "1.2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameValue(*ExactDecimal(c.a), *ExactDecimal(c.b)), c.same) << c.a << " " << c.b;
    EXPECT_EQ(SameValue(*ExactDecimal(c.b), *ExactDecimal(c.a)), c.same) << c.b << " " << c.a;
  }
}

TEST(ExactDecimal, ZeroIsAnyRunOfZerosOrNoDigits) {
  EXPECT_TRUE(ExactDecimal("-000.00E7")->IsZero());
  EXPECT_TRUE(ExactDecimal(".")->IsZero());
  EXPECT_FALSE(ExactDecimal("0.001")->IsZero());
}

}  // namespace
}  // namespace gj
