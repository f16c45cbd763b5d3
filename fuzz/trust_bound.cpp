// Bytes as a random system of decimal tokens: an order of 2 to 7 (2 to 20 where the first byte
// says so), each value a token of 1 to 24 digits with a point somewhere and an exponent from -24
// to 24, and, where the first byte says so, a last row that repeats the first with a small
// change, so that the matrix is near singular. The tokens are read into Real6 as the readers
// read them, the elimination solves the system, and its trust (the digits of the solution and of
// the inverse) is checked against the digits that agree with the exact answer of the system as
// written: never above them plus one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check.h"
#include "numeric/decimal_token.h"
#include "numeric/real_parse.h"
#include "solver/accuracy.h"
#include "solver/exact_rational.h"
#include "solver/exact_solver.h"
#include "solver/gauss_jordan.h"

namespace {

using gj::fuzz::Check;

constexpr int kSmallestOrder = 2;
constexpr int kOrders = 6;
constexpr int kAllOrders = gj::MaxRows - 1;
constexpr int kMostTokenDigits = 24;
constexpr int kExponentSpan = 24;

// The input's bytes one by one, 0 once they are used up.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  int Next() { return next_ < bytes_.size() ? bytes_[next_++] : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

std::string Token(Bytes& bytes) {
  const int shape = bytes.Next();
  std::string token = (shape & 1) != 0 ? "-" : "";
  const int digits = 1 + bytes.Next() % kMostTokenDigits;
  const int point = bytes.Next() % (digits + 1);
  for (int k = 0; k < digits; ++k) {
    if (k == point && k > 0) token += '.';
    token += static_cast<char>('0' + bytes.Next() % 10);
  }
  if ((shape & 2) != 0) {
    token += "E" + std::to_string(bytes.Next() % (2 * kExponentSpan + 1) - kExponentSpan);
  }
  return token;
}

// The first row's token with one more digit at its end, or its last digit changed.
std::string Nudged(std::string token, Bytes& bytes) {
  const std::size_t exponent = token.find('E');
  const std::size_t end = exponent == std::string::npos ? token.size() : exponent;
  const char digit = static_cast<char>('1' + bytes.Next() % 9);
  if ((bytes.Next() & 1) != 0 && token[end - 1] != digit) {
    token[end - 1] = digit;
  } else {
    token.insert(end, std::string(static_cast<std::size_t>(bytes.Next() % 12), '0') + digit);
    if (token.find('.') == std::string::npos) token.insert(end, ".");
  }
  return token;
}

// A row of A and its B value: n + 1 tokens.
std::vector<std::string> Values(Bytes& bytes, int& n) {
  const int head = bytes.Next();
  n = kSmallestOrder + ((head & 0x40) != 0 ? bytes.Next() % kAllOrders : head % kOrders);
  const bool nearSingular = (head & 0x80) != 0;
  const auto count = static_cast<std::size_t>(n * n + n);
  std::vector<std::string> values(count);
  for (std::size_t k = 0; k < count; ++k) values[k] = Token(bytes);
  if (nearSingular) {
    const auto order = static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < order; ++j) {
      values[(order - 1) * order + j] = Nudged(values[j], bytes);
    }
    values[order * order + order - 1] = Nudged(values[order * order], bytes);
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes({data, size});
  int n = 0;
  const std::vector<std::string> values = Values(bytes, n);
  std::vector<gj::DecimalToken> tokens;
  gj::AugmentedMatrix system;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::optional<gj::DecimalToken> token = gj::ExactDecimal(values[k]);
    if (!token) return 0;  // beyond the range
    tokens.push_back(*token);
    const int row = static_cast<int>(k) / n;
    const int i = row < n ? row + 1 : static_cast<int>(k) - n * n + 1;
    const int c = row < n ? static_cast<int>(k) % n + 1 : n + 1;
    system(i, c) = gj::TextToReal(values[k]).value;
  }
  gj::AugmentedMatrix reduced = system;
  if (!gj::GaussJordan(static_cast<std::int8_t>(n), reduced).Solved()) return 0;
  const gj::ExactSolution exact = gj::SolveExactly(n, tokens, {true, true});
  if (exact.outcome != gj::ExactOutcome::Regular) return 0;

  std::vector<gj::Real6> x;
  std::vector<gj::Real6> inverse;
  for (int i = 1; i <= n; ++i) {
    x.push_back(reduced(i, n + 1));
    for (int c = n + 2; c <= 2 * n + 1; ++c) inverse.push_back(reduced(i, c));
  }
  const gj::Accuracy solution =
      gj::SolutionAccuracy(system, n, gj::ColumnsOf(reduced, n, gj::SolutionColumns(n)),
                           gj::ColumnsOf(reduced, n, gj::InverseColumns(n)), tokens);
  Check(solution.digits <= gj::AgreeingDigits(x, exact.solution) + 1);
  const gj::Accuracy inverseAccuracy =
      gj::InverseAccuracy(system, n, gj::ColumnsOf(reduced, n, gj::InverseColumns(n)), tokens);
  Check(inverseAccuracy.digits <= gj::AgreeingDigits(inverse, exact.inverse) + 1);
  return 0;
}
