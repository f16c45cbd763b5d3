#pragma once
// A fuzz target's check: a condition that does not hold is a crash, and libFuzzer keeps its input.

#include <cstdlib>

namespace gj::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace gj::fuzz
