#pragma once
// A small linear congruential generator for seeded test tables: the same values on every run.

#include <cstdint>

namespace gj::test {

class Seeded {
 public:
  explicit Seeded(std::uint32_t seed) : state_(seed) {}
  // 0..range-1.
  int Below(int range) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(range));
  }
  // low..high.
  int Between(int low, int high) { return low + Below(high - low + 1); }

 private:
  std::uint32_t state_;
};

}  // namespace gj::test
