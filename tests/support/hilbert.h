#pragma once
// The Hilbert systems of the tests: a(i, j) = 1 / (i + j - 1), each value written with 15
// significant digits, and B all ones.

#include <string>
#include <vector>

namespace gj::test {

enum class HilbertNotation {
  kShortest,    // "%.15g": 1, 0.5, 0.333333333333333
  kScientific,  // "%.14E": 1.00000000000000E+00
};

// The values of the Hilbert system of order n as a data file lists them: A row by row, then B.
std::vector<std::string> HilbertValues(int n,
                                       HilbertNotation notation = HilbertNotation::kShortest);

}  // namespace gj::test
