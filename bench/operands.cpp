#include "operands.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "numeric/real_text.h"
#include "text/string_stream.h"

namespace gj::bench {
namespace {

constexpr std::uint64_t kSeed = 20240601;
constexpr double kSmallestExponent = -6.0;
constexpr double kExponentSpan = 12.0;  // up to 1E6
constexpr int kUnitBits = 53;           // a double's significand: the draws of [0, 1)

constexpr int kDoubleFractionBits = 52;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kDoubleExponentMask = 0x7FF;
constexpr int kDroppedBits = kDoubleFractionBits - (Real6Format::kSignificandBits - 1);

// The draw in [0, 1) from the top 53 bits, the same with every standard library.
double UnitDraw(std::mt19937_64& random) {
  return std::ldexp(static_cast<double>(random() >> (64 - kUnitBits)), -kUnitBits);
}

// The value with its significand cut to Real6's 40 bits, so that both types hold it exactly.
double CutTo40Bits(double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  bits &= ~((std::uint64_t{1} << kDroppedBits) - 1);
  return std::bit_cast<double>(bits);
}

std::string FileText(Real6 value) {
  StringTarget text;
  WriteRealField(text, value, kFullPrecisionWidth, kFloatingPointNotation);
  // The sign place is a blank for a value that is not negative.
  std::string_view view = text.Text();
  if (view.front() == ' ') view.remove_prefix(1);
  return std::string(view);
}

}  // namespace

Real6 Real6FromDouble(double value) {
  if (value == 0.0) return Real6{};
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent =
      static_cast<int>((bits >> kDoubleFractionBits) & kDoubleExponentMask) - kDoubleBias;
  const std::uint64_t fraction = (bits & ((std::uint64_t{1} << kDoubleFractionBits) - 1));
  return Real6Pack(std::signbit(value), exponent + Real6Format::kBias,
                   Real6Format::kHiddenBit | fraction >> kDroppedBits);
}

Operands MakeOperands() {
  Operands operands;
  std::mt19937_64 random(kSeed);
  for (std::size_t i = 0; i < kOperandCount; ++i) {
    const double magnitude = std::pow(10.0, kSmallestExponent + kExponentSpan * UnitDraw(random));
    const bool negative = (random() & 1) != 0;
    const double value = CutTo40Bits(negative ? -magnitude : magnitude);
    operands.doubles[i] = value;
    operands.reals[i] = Real6FromDouble(value);
    operands.quads[i] = value;
    operands.texts.push_back(FileText(operands.reals[i]));
  }
  return operands;
}

DoubleSystem MakeSystem(const Operands& operands, int n) {
  constexpr double kLargestOperand = 1e6;
  DoubleSystem system;
  std::size_t next = 0;
  auto draw = [&] { return operands.doubles[next++ % kOperandCount]; };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double value = draw();
      // Off the diagonal at most 1/n, on it 1 to 2 in magnitude: the diagonal dominates.
      system(i, j) = i == j ? std::copysign(1.0 + std::fabs(value) / kLargestOperand, value)
                            : value / (kLargestOperand * n);
      system(i, j) = CutTo40Bits(system(i, j));
    }
    system(i, n + 1) = draw();
  }
  return system;
}

std::string SignedDecimalText(std::mt19937_64& random,
                              std::uniform_int_distribution<long long>& digits) {
  const std::string mantissa = std::to_string(digits(random));
  std::string text = (random() & 1) != 0 ? "-" : "";
  // Appends only: GCC 12 warns falsely (-Wrestrict) on an insert into a short string.
  return text.append(mantissa, 0, 1).append(".").append(mantissa, 1);
}

}  // namespace gj::bench
