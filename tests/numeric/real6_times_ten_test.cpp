#include <gtest/gtest.h>

#include "numeric/real6.h"
#include "real6_test_helpers.h"

namespace gj::test {
namespace {

struct TimesTenCase {
  const char* name;
  const char* a;
  Expected want;
};

void PrintTo(const TimesTenCase& c, std::ostream* os) {
  *os << c.name;
}

class Real6TimesTenTable : public ::testing::TestWithParam<TimesTenCase> {};

TEST_P(Real6TimesTenTable, GivesTheBitPattern) {
  const TimesTenCase& c = GetParam();
  EXPECT_EQ(Real6TimesTen(Hex(c.a)), ExpectedResult(c.want));
}

constexpr Real6Status kOverflow = Real6Status::Overflow;

INSTANTIATE_TEST_SUITE_P(
    Cases, Real6TimesTenTable,
    ::testing::Values(
        TimesTenCase{"One", "81 00 00 00 00 00", {"84 00 00 00 00 20"}},
        TimesTenCase{"MinusOneLosesItsSign", "81 00 00 00 00 80", {"84 00 00 00 00 20"}},
        TimesTenCase{"Zero", "00 00 00 00 00 00", {"00 00 00 00 00 00"}},
        TimesTenCase{"SignedZeroWithStrayBytes", "00 12 00 00 00 80", {"00 00 00 00 00 00"}},
        TimesTenCase{"CarryIntoExponent", "81 00 00 00 00 60", {"85 00 00 00 00 0C"}},
        TimesTenCase{"HalfwayAwayFromZero", "81 02 00 00 00 00", {"84 03 00 00 00 20"}},
        TimesTenCase{"HalfwayAfterCarry", "81 FC FF FF FF 7F", {"85 FE FF FF FF 1F"}},
        TimesTenCase{"ReachesTopExponent", "FC 00 00 00 00 40", {"FF 00 00 00 00 70"}},
        TimesTenCase{"PowerOfTwo124Overflows", "FD 00 00 00 00 00", {"", kOverflow}},
        TimesTenCase{"CarryPastTopExponent", "FC FF FF FF FF 7F", {"", kOverflow}},
        TimesTenCase{"SmallestMagnitude", "01 00 00 00 00 00", {"04 00 00 00 00 20"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Real6TimesTenRandom, IsTenTimesTheMagnitudeRounded) {
  OperandSource source(0x5eed0008);
  for (int i = 0; i < 300000; ++i) {
    const Real6 a = source.Any();
    const Real6Result got = Real6TimesTen(a);
    if (a.IsZero()) {
      ASSERT_EQ(got, Real6Result{}) << HexText(a);
      continue;
    }
    const Fields f = Decode(a);
    ASSERT_TRUE(IsNearest(got, false, Exact{10 * Wide{f.significand}, 1, f.exponent - kUnitOffset}))
        << HexText(a);
  }
}

}  // namespace
}  // namespace gj::test
