#include <array>

#include "numeric/real6.h"
#include "numeric/real6_scale.h"

namespace gj {

// Entry k is the Real6 nearest to 10^(4k), worked out once with exact integers.
constexpr std::array<Real6, kPowerOfTenTableSize> PowerOfTenTable = detail::kPowerOfTenEntries;

}  // namespace gj
