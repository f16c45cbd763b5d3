#pragma once
// The elimination of [A | B | I] modulo four primes below 2^50 at once, one prime in each lane
// of a 256-bit register of doubles (AVX2 and FMA, chosen at run time). A residue below 2^50 is
// exact in a double; a product of two is its rounded double plus the exact error that a fused
// multiply-add gives, and its remainder comes from a quotient estimated in doubles, which is off
// by at most one. The scalar kernel is the Montgomery arithmetic of modular_arithmetic.h, one
// prime at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gj::modular {

inline constexpr std::size_t kLanes = 4;

enum class LaneKernel : std::uint8_t {
  Scalar,   // one prime at a time in 64-bit words
  Avx2Fma,  // four primes at a time; needs AVX2 and FMA
};

// Whether this processor runs the kernel.
bool LaneKernelAvailable(LaneKernel kernel);
// The fastest kernel that this processor runs.
LaneKernel FastestLaneKernel();

// cells: `n` rows of `width` cells (width >= n), each cell the residues of one integer modulo the
// kLanes primes (lane k modulo primes[k], each an odd prime below 2^50), in 0 .. p - 1, as
// doubles. Forward elimination with row exchanges, the same in every lane, then back
// substitution: the columns after the first n become det A x A^-1 times those columns, modulo
// each prime, and `determinants` det A. False, with the cells spoilt, where a column has no pivot
// left that is non-zero modulo every prime: each prime must then be taken alone. Only where
// LaneKernelAvailable(LaneKernel::Avx2Fma).
bool EliminateInLanes(const std::array<std::uint64_t, kLanes>& primes, int n, int width,
                      std::span<double> cells, std::array<std::uint64_t, kLanes>& determinants);

}  // namespace gj::modular
