// Any bytes as a number token: TextToInteger and TextToReal on the bytes as they stand, and the
// token readers on them as a stream. Nothing may crash, a decimal integer is accepted exactly when
// it fits in 32 bits and then has its value, and every accepted real, written in width 17 and read
// back, writes the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/control_bytes.h"
#include "check.h"
#include "numeric/integer_text.h"
#include "numeric/real_parse.h"
#include "numeric/real_text.h"
#include "numeric/token_read.h"
#include "text/string_stream.h"

namespace {

constexpr std::int64_t kDecimalBase = 10;
// The stream hands out its data in pieces of 1 to this many characters.
constexpr std::size_t kLargestPiece = 16;

using gj::fuzz::Check;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of an optional sign and decimal digits, worked out in 64 bits; false for any other
// text and for a value beyond the 32-bit range, so that long digit strings stop early.
bool DecimalValue(std::string_view text, std::int64_t& value) {
  constexpr std::int64_t kLargest = std::int64_t{1} << 31;  // the magnitude of -2^31
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    magnitude = magnitude * kDecimalBase + (c - '0');
    if (magnitude > kLargest) return false;
  }
  if (!negative && magnitude == kLargest) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

bool IsPlainDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

void CheckInteger(std::string_view token) {
  const gj::IntegerConversion read = gj::TextToInteger(token);
  Check(read.unconsumed <= token.size());
  if (!IsPlainDecimal(token)) return;
  std::int64_t expected = 0;
  const bool fits = DecimalValue(token, expected);
  const bool accepted = !read.Failed() && read.unconsumed == 0;
  Check(accepted == fits);
  if (accepted) Check(read.value == expected);
}

std::string FileText(gj::Real6 value) {
  gj::StringTarget text;
  gj::WriteRealField(text, value, gj::kFullPrecisionWidth, gj::kFloatingPointNotation);
  return text.Text();
}

// An accepted value: never a negative zero; its file text reads back to a value that writes the
// same text.
void CheckAcceptedReal(gj::Real6 value) {
  if (value.IsZero()) Check(value == gj::Real6{});
  const std::string written = FileText(value);
  Check(written.size() == static_cast<std::size_t>(gj::kFullPrecisionWidth));
  // The sign place is a blank unless the value is negative; the token is the text without it.
  const std::string_view token = std::string_view(written).substr(written.front() == ' ' ? 1 : 0);
  const gj::RealConversion again = gj::TextToReal(token);
  Check(!again.Failed() && again.unconsumed == 0);
  Check(FileText(again.value) == written);
}

void CheckReal(std::string_view token) {
  const gj::RealConversion read = gj::TextToReal(token);
  Check(read.unconsumed <= token.size());
  if (!read.Failed() && read.unconsumed == 0) CheckAcceptedReal(read.value);
}

// Reads the bytes as a stream of real numbers in the calling pattern (token, line skip, status)
// until the data ends. Every read consumes a token or ends, so the number of reads is bounded.
void CheckRealStream(std::string_view bytes) {
  // The first byte chooses how the stream hands out its data, to exercise the refills.
  const std::size_t piece =
      bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % kLargestPiece;
  gj::StringSource source{std::string(bytes), piece};
  for (std::size_t reads = 0;; ++reads) {
    Check(reads <= bytes.size() + 1);
    const gj::Real6 value = gj::ReadRealToken(source);
    gj::SkipToNextLine(source);
    const std::uint16_t status = source.IoResult();
    Check(status == 0 || status == gj::kInvalidNumericFormat);
    if (status != 0) {
      Check(value == gj::Real6{});
      continue;
    }
    CheckAcceptedReal(value);
    // A read at the end of the data (or at a character 26) gives 0 and stays there.
    const int next = source.Peek();
    if (next == gj::kEndOfData || next == gj::kEndOfDataMark) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckInteger(bytes);
  CheckReal(bytes);
  CheckRealStream(bytes);
  return 0;
}
