/*
 * Computes the Hilbert values in double and writes them as text; for n = 2 the shortest form gives
 * 1, 0.5, 0.5, 0.333333333333333, then 1, 1.
 */
#include "support/hilbert.h"

#include <array>
#include <cstdio>

namespace gj::test {

std::vector<std::string> HilbertValues(int n, HilbertNotation notation) {
  std::vector<std::string> values;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double value = 1.0 / (i + j - 1);
      std::array<char, 32> text{};
      if (notation == HilbertNotation::kShortest) {
        std::snprintf(text.data(), text.size(), "%.15g", value);
      } else {
        std::snprintf(text.data(), text.size(), "%.14E", value);
      }
      values.emplace_back(text.data());
    }
  }
  // B follows the whole of A, which makes n * n + n values.
  values.insert(values.end(), static_cast<std::size_t>(n), "1");
  return values;
}

}  // namespace gj::test
