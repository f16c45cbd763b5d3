/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions: Cp437ToUtf8 gives
 * UTF-8 text for a byte, Cp437FromCodePoint gives the byte for a code point. Since one yields text
 * and the other takes a number, DecodeWhole stands between them and lets the range tests feed one
 * function's result to the other. A table pins exact pairs, while the loops look for repeated
 * glyphs and broken round trips. The way back is expected to answer only for codes from 80h up.
 */
#include "bytes/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "support/case_names.h"

namespace gj {
namespace {

// Decodes one well-formed UTF-8 character of at most three bytes that fills the whole text.
std::optional<char32_t> DecodeWhole(std::string_view text) {
  // A lead byte has this form when its bits under `mask` equal `pattern`; the bits outside the
  // mask begin the value.
  struct Form {
    unsigned char mask;
    unsigned char pattern;
    char32_t smallest;  // anything below has a shorter form
  };
  // Lead byte patterns of one-, two- and three-byte forms.
  constexpr std::array<Form, 3> kForms{Form{0x80, 0x00, 0}, Form{0xE0, 0xC0, 0x80},
                                       Form{0xF0, 0xE0, 0x800}};
  constexpr unsigned char kContinuationMask = 0xC0;
  constexpr unsigned char kContinuationPattern = 0x80;
  constexpr int kBitsPerContinuation = 6;
  if (text.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  // A lead byte that fits no row, such as a stray continuation byte or F0h and above, falls out of
  // the loop and gives nullopt.
  for (std::size_t length = 1; length <= kForms.size(); ++length) {
    const Form& form = kForms[length - 1];
    if ((lead & form.mask) != form.pattern) {
      continue;
    }
    // Refuses both a cut character and one with more text after it, and keeps the index of the
    // inner loop within the text.
    if (text.size() != length) {
      return std::nullopt;
    }
    char32_t value = lead & static_cast<unsigned char>(~form.mask);
    for (std::size_t i = 1; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((byte & kContinuationMask) != kContinuationPattern) {
        return std::nullopt;
      }
      // For E2h 98h BAh the value goes 2h, then 2h << 6 | 18h = 98h, then 98h << 6 | 3Ah = 263Ah.
      value =
          value << kBitsPerContinuation | (byte & static_cast<unsigned char>(~kContinuationMask));
    }
    // An overlong form is refused: C1h 81h would give 41h, below the 80h where two-byte forms
    // begin.
    return value >= form.smallest ? std::optional(value) : std::nullopt;
  }
  return std::nullopt;
}

struct GlyphCase {
  std::uint8_t code;
  std::string_view utf8;
  char32_t codePoint;
};

class Cp437GlyphTest : public testing::TestWithParam<GlyphCase> {};

// The second check compares two columns of the table with each other, so a slip in a row is not
// taken for a fault of the mapping.
TEST_P(Cp437GlyphTest, EncodesTheGlyph) {
  const GlyphCase& c = GetParam();
  EXPECT_EQ(Cp437ToUtf8(c.code), c.utf8);
  EXPECT_EQ(DecodeWhole(c.utf8), c.codePoint);
}

TEST_P(Cp437GlyphTest, FindsTheCodeOfHighGlyphsOnly) {
  const GlyphCase& c = GetParam();
  constexpr std::uint8_t kFirstHighCode = 0x80;
  if (c.code >= kFirstHighCode) {
    EXPECT_EQ(Cp437FromCodePoint(c.codePoint), c.code);
  } else {
    EXPECT_EQ(Cp437FromCodePoint(c.codePoint), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    WellKnown, Cp437GlyphTest,
    testing::Values(
        GlyphCase{0x00, " ", 0x20}, GlyphCase{0x01, "☺", 0x263A}, GlyphCase{0x03, "♥", 0x2665},
        GlyphCase{0x07, "•", 0x2022}, GlyphCase{0x0D, "♪", 0x266A}, GlyphCase{0x14, "¶", 0xB6},
        GlyphCase{0x15, "§", 0xA7}, GlyphCase{0x1A, "→", 0x2192}, GlyphCase{0x1B, "←", 0x2190},
        GlyphCase{0x1F, "▼", 0x25BC}, GlyphCase{0x41, "A", 0x41}, GlyphCase{0x7E, "~", 0x7E},
        GlyphCase{0x7F, "⌂", 0x2302}, GlyphCase{0x80, "Ç", 0xC7}, GlyphCase{0x82, "é", 0xE9},
        GlyphCase{0x9E, "₧", 0x20A7}, GlyphCase{0x9F, "ƒ", 0x192}, GlyphCase{0xA8, "¿", 0xBF},
        GlyphCase{0xA9, "⌐", 0x2310}, GlyphCase{0xB0, "░", 0x2591}, GlyphCase{0xB3, "│", 0x2502},
        GlyphCase{0xBA, "║", 0x2551}, GlyphCase{0xC4, "─", 0x2500}, GlyphCase{0xC5, "┼", 0x253C},
        GlyphCase{0xC9, "╔", 0x2554}, GlyphCase{0xCD, "═", 0x2550}, GlyphCase{0xD8, "╪", 0x256A},
        GlyphCase{0xDB, "█", 0x2588}, GlyphCase{0xDF, "▀", 0x2580}, GlyphCase{0xE0, "α", 0x3B1},
        GlyphCase{0xE1, "ß", 0xDF}, GlyphCase{0xE3, "π", 0x3C0}, GlyphCase{0xE6, "µ", 0xB5},
        GlyphCase{0xEA, "Ω", 0x3A9}, GlyphCase{0xF1, "±", 0xB1}, GlyphCase{0xF8, "°", 0xB0},
        GlyphCase{0xFA, "·", 0xB7}, GlyphCase{0xFD, "²", 0xB2}, GlyphCase{0xFE, "■", 0x25A0},
        GlyphCase{0xFF, "\u00A0", 0xA0}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(Cp437Test, PrintableAsciiIsItself) {
  for (int code = ' '; code <= '~'; ++code) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(code)),
              std::string(1, static_cast<char>(code)));
  }
}

// Starts at 1 because code 0 shows as a space, which code 20h gives too.
TEST(Cp437Test, EveryGlyphIsOneDistinctCharacter) {
  std::set<char32_t> seen;
  for (int code = 1; code <= 255; ++code) {
    const auto codePoint = DecodeWhole(Cp437ToUtf8(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(codePoint.has_value()) << "code " << code;
    EXPECT_TRUE(seen.insert(*codePoint).second) << "code " << code << " repeats a glyph";
  }
}

// The counter is an int because a std::uint8_t could never exceed FFh to end the loop.
TEST(Cp437Test, HighCodesRoundTrip) {
  for (int code = 0x80; code <= 0xFF; ++code) {
    const auto codePoint = DecodeWhole(Cp437ToUtf8(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(codePoint.has_value()) << "code " << code;
    EXPECT_EQ(Cp437FromCodePoint(*codePoint), code);
  }
}

// 'A' and U+263A do have glyphs, but at 41h and 01h, in the low half, so they count as having no
// code here.
TEST(Cp437Test, CharactersOutsideTheHighHalfHaveNoCode) {
  for (const char32_t codePoint : {U'A', U'\u20AC', U'\u00C0', U'\u263A', U'\U0001F600', U'\0'}) {
    EXPECT_EQ(Cp437FromCodePoint(codePoint), std::nullopt) << static_cast<std::uint32_t>(codePoint);
  }
}

}  // namespace
}  // namespace gj
