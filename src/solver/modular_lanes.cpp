#include "solver/modular_lanes.h"

#include "numeric/processor_lanes.h"

namespace gj::modular {

bool LaneKernelAvailable(LaneKernel kernel) {
  if (kernel == LaneKernel::Scalar) return true;
  return ProcessorHasLanes(LaneSet::Avx2Fma);
}

LaneKernel FastestLaneKernel() {
  return LaneKernelAvailable(LaneKernel::Avx2Fma) ? LaneKernel::Avx2Fma : LaneKernel::Scalar;
}

#if !defined(__x86_64__)
bool EliminateInLanes(std::span<const std::uint64_t>, int, int, std::span<double>,
                      std::span<std::uint64_t>) {
  return false;
}
#endif

}  // namespace gj::modular
