#pragma once
// Small helpers for the solver and table tests: Real6 values from text, matrices from rows of
// texts, and a readable failure message for Real6.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string_view>

#include "numeric/real6.h"
#include "numeric/real_parse.h"
#include "workspace/workspace_system.h"

namespace gj {

// Shows the six bytes, so that a failed comparison names the bit pattern.
inline void PrintTo(const Real6& value, std::ostream* out) {
  for (std::uint8_t byte : value.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", byte);
    *out << hex;
  }
}

namespace test {

inline Real6 R(std::string_view text) {
  const RealConversion conversion = TextToReal(text);
  EXPECT_FALSE(conversion.Failed()) << text;
  return conversion.value;
}

// Rows of value texts from column 1 on; the other cells keep what they held.
template <typename Rows>
void SetRows(AugmentedMatrix& matrix, const Rows& rows) {
  int i = 1;
  for (const auto& row : rows) {
    int c = 1;
    for (std::string_view cell : row) matrix(i, c++) = R(cell);
    ++i;
  }
}

inline void SetRows(AugmentedMatrix& matrix,
                    std::initializer_list<std::initializer_list<std::string_view>> rows) {
  SetRows<decltype(rows)>(matrix, rows);
}

// Every cell a value that no elimination produces from the test data, to show what was touched.
inline void FillWithMarker(AugmentedMatrix& matrix, Real6 marker) {
  for (int i = 1; i <= MaxRows; ++i) {
    for (int c = 1; c <= MaxColumns; ++c) matrix(i, c) = marker;
  }
}

}  // namespace test
}  // namespace gj
