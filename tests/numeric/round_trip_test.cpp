// A value written in floating-point notation of width 17 reads back to a value that is written
// as the same text: the form of every value in the data file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numeric/integer_text.h"
#include "numeric/real6.h"
#include "numeric/real_text.h"
#include "numeric/token_read.h"
#include "text/string_stream.h"

namespace gj {
namespace {

constexpr std::int16_t kFileWidth = 17;
constexpr std::int16_t kFloating = -1;

std::string FileText(Real6 value) {
  StringTarget target;
  WriteRealField(target, value, kFileWidth, kFloating);
  return target.Text();
}

Real6 RandomReal6(std::mt19937_64& random) {
  Real6 value;
  const std::uint64_t bits = random();
  for (std::size_t i = 0; i < value.bytes.size(); ++i) {
    value.bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  if (value.IsZero()) value.bytes.fill(0);  // a zero reads back without its other bytes
  return value;
}

// Magnitudes numbered in order: neighbouring values differ by 1, across powers of two too.
std::int64_t OrderKey(Real6 value) {
  const Real6 magnitude = Real6Abs(value);
  if (magnitude.IsZero()) return 0;
  return (static_cast<std::int64_t>(magnitude.bytes[0]) << (Real6Format::kSignificandBits - 1)) +
         static_cast<std::int64_t>(Real6Significand(magnitude) - Real6Format::kHiddenBit);
}

// Half a unit in the 11th digit is at most 5E-11 of the value: below 2^7 units of 2^-40.
constexpr std::int64_t kNearby = 128;

TEST(RoundTripTest, FileTextReadsBackToTheSameText) {
  std::mt19937_64 random(7340033);
  constexpr int kValues = 200000;
  for (int n = 0; n < kValues; ++n) {
    const Real6 value = RandomReal6(random);
    const std::string text = FileText(value);
    ASSERT_EQ(text.size(), static_cast<std::size_t>(kFileWidth));
    StringSource source{text};
    const Real6 back = ReadRealToken(source);
    ASSERT_EQ(source.IoResult(), 0) << text;
    ASSERT_EQ(FileText(back), text);
    // The text keeps 11 significant digits, so the value read back lies within a few units in
    // the last place of the one written.
    ASSERT_EQ(back.IsNegative(), value.IsNegative()) << text;
    ASSERT_LE(std::abs(OrderKey(back) - OrderKey(value)), kNearby) << text;
  }
}

TEST(RoundTripTest, ExtremesReadBackToTheSameText) {
  // The largest magnitudes read back two units below themselves: the texts stay the same.
  for (const Real6 value : {Real6FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F),
                            Real6FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
                            Real6FromBytes(0x01, 0x00, 0x00, 0x00, 0x00, 0x00),
                            Real6FromBytes(0x01, 0x00, 0x00, 0x00, 0x00, 0x80), Real6{}}) {
    const std::string text = FileText(value);
    StringSource source{text};
    const Real6 back = ReadRealToken(source);
    EXPECT_EQ(source.IoResult(), 0) << text;
    EXPECT_EQ(FileText(back), text);
    EXPECT_LE(std::abs(OrderKey(back) - OrderKey(value)), kNearby) << text;
  }
}

TEST(RoundTripTest, DataFileLinesReadBackInPieces) {
  std::mt19937_64 random(65537);
  std::vector<Real6> values(41);
  StringTarget file;
  WriteIntegerField(file, static_cast<std::int32_t>(values.size()), 0);
  file.WriteLineEnd();
  for (Real6& value : values) {
    value = RandomReal6(random);
    WriteRealField(file, value, kFileWidth, kFloating);
    file.WriteLineEnd();
  }
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    StringSource source(file.Text(), piece);
    ASSERT_EQ(ReadIntegerLine(source), static_cast<std::int16_t>(values.size()));
    for (const Real6& value : values) {
      const std::optional<Real6> back = ReadRealLine(source);
      ASSERT_TRUE(back);
      EXPECT_EQ(FileText(*back), FileText(value)) << "piece " << piece;
    }
    EXPECT_EQ(source.Peek(), kEndOfData);
  }
}

}  // namespace
}  // namespace gj
