#include "numeric/real6.h"
#include "numeric/real6_internal.h"

namespace gj {

Real6Result Real6TimesTen(Real6 a) {
  return detail::TimesTenImpl(a);
}

}  // namespace gj
