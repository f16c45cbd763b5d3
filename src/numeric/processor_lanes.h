#pragma once
// Whether the 256-bit lanes that the fastest kernels use can run here, asked of the processor at
// run time: the program is built for every x86-64, and a kernel for the lanes is chosen only where
// the processor has them and the operating system saves the 256-bit registers (which
// `__builtin_cpu_supports` checks too).

namespace gj {

enum class LaneSet : unsigned char { Avx2, Avx2Fma };

inline bool ProcessorHasLanes(LaneSet set) {
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  return set == LaneSet::Avx2 ? avx2 : avx2 && __builtin_cpu_supports("fma");
#else
  (void)set;
  return false;
#endif
}

}  // namespace gj
