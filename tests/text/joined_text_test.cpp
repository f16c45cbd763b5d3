// Texts joined at compile time.
#include "text/joined_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace gj {
namespace {

// A string_view cannot be a template argument by value, so the parts are named objects with static
// storage that can be passed by reference.
constexpr std::string_view kStart = "name (";
constexpr std::string_view kEmpty = "";
constexpr std::string_view kName = "A.DAT";
constexpr std::string_view kEnd = ")";

TEST(JoinedText, HoldsThePartsInOrderWithNothingBetween) {
  static_assert(kJoined<kStart, kName, kEnd> == "name (A.DAT)");
  // The inner parentheses stop the macro from splitting its argument at the template's commas.
  EXPECT_EQ((kJoined<kStart, kName, kEnd>), "name (A.DAT)");
  EXPECT_EQ((kJoined<kEmpty, kName, kEmpty>), "A.DAT");
  EXPECT_EQ((kJoined<kEnd, kStart>), ")name (");
}

TEST(JoinedText, OfNoPartsOrEmptyPartsIsEmpty) {
  EXPECT_TRUE(kJoined<>.empty());
  EXPECT_TRUE((kJoined<kEmpty, kEmpty>).empty());
}

}  // namespace
}  // namespace gj
