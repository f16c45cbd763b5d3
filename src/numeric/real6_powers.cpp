#include <array>
#include <cassert>
#include <cstdint>

#include "numeric/real6.h"
#include "numeric/real6_internal.h"
#include "numeric/real6_scale.h"

namespace gj {

// Entry k is the Real6 nearest to 10^(4k), worked out once with exact integers.
constexpr std::array<Real6, kPowerOfTenTableSize> PowerOfTenTable = detail::kPowerOfTenEntries;

Real6 PowerOfTen(int n) {
  assert(n >= 0 && n <= kMaxPowerOfTen);
  return detail::kPowers[static_cast<std::size_t>(n)];
}

}  // namespace gj
