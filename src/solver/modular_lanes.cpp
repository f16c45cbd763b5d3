#include "solver/modular_lanes.h"

namespace gj::modular {

bool LaneKernelAvailable(LaneKernel kernel) {
  if (kernel == LaneKernel::Scalar) return true;
#if defined(__x86_64__)
  // The processor and the operating system (which must save the 256-bit registers) both.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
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
