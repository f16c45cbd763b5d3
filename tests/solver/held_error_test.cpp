// The gap between a token's exact decimal and the Real6 that holds it, against the tests' own
// rational reading of the text and decoding of the Real6: through 64-bit digits and through
// exact rationals alike, 0 exactly when the token is held exactly.
#include "solver/held_error.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "numeric/decimal_token.h"
#include "support/matrix_builder.h"
#include "support/rational_reference.h"

namespace gj::test {
namespace {

struct HeldCase {
  std::string name;
  std::string token;
  std::optional<std::string> held;  // the Real6 as this text reads; else as the token reads
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<HeldCase> HeldCases() {
  return {
      {"Integer", "21", {}},
      {"Half", "-0.5", {}},
      {"Zero", "0", {}},
      {"NegativeZeroWithPoint", "-0.000", {}},
      {"LonePoint", ".", {}},
      {"OneTenth", "0.1", {}},
      {"ThreeBillionths", "1.000000003", {}},
      {"FifteenDigits", "0.333333333333333", {}},
      {"LeadingAndTrailingZeros", "000123.4500000", {}},
      {"ElevenDigitsLarge", "-1.2345678901E+30", {}},
      {"ElevenDigitsSmall", "1.2345678901E-30", {}},
      {"TwentyFiveDigits", "1.234567890123456789012345", {}},
      {"TheReadersOwnRounding", "-27802.7500002384185791015625", {}},
      {"BelowTheRange", "1E-45", {}},
      {"HeldAsAnother", "-27802.75", {"-27802.7500002384185791015625"}},
      {"HeldWithTheOtherSign", "2.5", {"-2.5"}},
      {"HeldAsZero", "3E-7", {"0"}},
      {"ZeroHeldAsAValue", "0", {"1E-30"}},
      {"LargeExponentHeldExactly", "1E+20", {}},
      {"PowerOfTwo", "1099511627776", {}},
  };
}

class HeldErrorTest : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldErrorTest, IsTheExactDifferenceRoundedToDouble) {
  const HeldCase& c = GetParam();
  const std::optional<DecimalToken> token = ExactDecimal(c.token);
  ASSERT_TRUE(token.has_value()) << c.token;
  const Real6 held = R(c.held.value_or(c.token));
  const mpq_class difference = RationalOfText(c.token) - DecodedReal6(held);
  const double error = HeldError(*token, held);
  if (difference == 0) {
    EXPECT_EQ(error, 0.0);
    return;
  }
  const double expected = difference.get_d();
  EXPECT_NE(error, 0.0);
  EXPECT_LE(std::fabs(error - expected), 1e-15 * std::fabs(expected)) << error << " " << expected;
}

INSTANTIATE_TEST_SUITE_P(Tokens, HeldErrorTest, testing::ValuesIn(HeldCases()),
                         [](const testing::TestParamInfo<HeldCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace gj::test
