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

inline constexpr int kMaxLaneGroups = 4;

// primes: one to kMaxLaneGroups groups of kLanes odd primes below 2^50. cells: `n` rows of
// `width` cells (width >= n), each cell the residues of one integer modulo the primes in their
// order, in 0 .. p - 1, as doubles. Forward elimination with row exchanges, the same for every
// prime, then back substitution: the columns after the first n become det A x A^-1 times those
// columns, modulo each prime, and `determinants` (one per prime) det A. The groups' chains of
// dependent products (the pivots' inverses) overlap. False, with the cells spoilt, where a
// column has no pivot left that is non-zero modulo every prime: the primes must then be taken
// in fewer groups or alone. Only where LaneKernelAvailable(LaneKernel::Avx2Fma).
bool EliminateInLanes(std::span<const std::uint64_t> primes, int n, int width,
                      std::span<double> cells, std::span<std::uint64_t> determinants);

inline constexpr std::size_t kMaxSummedTerms = 64;
inline constexpr std::size_t kSummedValues = 2 * kLanes;
inline constexpr int kSummedTermBits = 50;

// kSummedValues sums at once, each of terms below 2^50 times rows of 32-bit digits: for each
// b < kSummedValues, sum b = the sum over j < count of terms[j kSummedValues + b] x row j, every
// row `digits` digits long, digit d of row j at rowDigits[d count + j]. count at most
// kMaxSummedTerms. Sum b goes to out[b (digits / 2 + 1) ...], digits / 2 + 1 64-bit limbs from the
// lowest (digits even), which must hold it. The Avx2Fma kernel multiplies eight digits at once.
void SumRows(LaneKernel kernel, std::span<const std::uint64_t> terms,
             std::span<const std::uint32_t> rowDigits, std::size_t digits,
             std::span<std::uint64_t> out);
// SumRows's Avx2Fma kernel: false, with nothing written, where it cannot run here.
bool SumRowsInLanes(std::span<const std::uint64_t> terms, std::span<const std::uint32_t> rowDigits,
                    std::size_t digits, std::span<std::uint64_t> out);

}  // namespace gj::modular
