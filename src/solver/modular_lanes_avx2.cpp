// The four-prime kernel of modular_lanes.h, built for AVX2 and FMA.
#include "solver/modular_lanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cassert>
#include <cstring>

#include "numeric/wide_integer.h"

#define GJ_LANES [[gnu::target("avx2,fma")]]

namespace gj::modular {
namespace {

using Lanes = __m256d;

// The largest order that the kernel keeps the pivots' inverses of.
constexpr int kMaxLaneOrder = 32;
constexpr int kMaxLaneWidth = 2 * kMaxLaneOrder + 1;
// p - 2 in windows of four bits, for inverses by Fermat's a^(p - 2): 13 windows cover 50 bits.
constexpr int kWindowBits = 4;
constexpr int kWindows = 13;
constexpr int kWindowValues = 1 << kWindowBits;

struct LaneModulus {
  Lanes p;
  Lanes reciprocal;  // 1/p, rounded
  // Per window, from the lowest: each lane's digit of p - 2, as an index into a table of
  // kWindowValues powers of four lanes each.
  std::array<long long, kWindows * kLanes> digits;
};

// Each lane's digit of window w, as __m256i.
GJ_LANES inline __m256i Digits(const LaneModulus& m, int w) {
  return _mm256_loadu_si256(
      reinterpret_cast<const __m256i*>(m.digits.data() + static_cast<std::size_t>(w) * kLanes));
}

// Inside the elimination a residue is any integer of magnitude below p (either sign), which
// saves the corrections to 0 .. p - 1 until the results.
//
// a b - q p for q the integer nearest to a b / p as doubles estimate it, with |a|, |b| < p: the
// estimate of |a b / p| < 2^50 is within 3/8 of it, so |a b - q p| < 7p/8, and the rounded
// product plus its exact error, minus q p, is computed exactly (every partial result is an
// integer below 2^53).
GJ_LANES inline Lanes NearRemainder(Lanes a, Lanes b, const LaneModulus& m) {
  const Lanes high = _mm256_mul_pd(a, b);
  const Lanes low = _mm256_fmsub_pd(a, b, high);
  const Lanes quotient = _mm256_round_pd(_mm256_mul_pd(high, m.reciprocal),
                                         _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return _mm256_add_pd(_mm256_fnmadd_pd(quotient, m.p, high), low);
}

// r + p where r < 0: 0 .. p - 1 for -p < r < p.
GJ_LANES inline Lanes AddWhereNegative(Lanes r, Lanes p) {
  return _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), p));
}

// s - q p for q the integer nearest to s / p, for an integer |s| < 2^52: at most p/2 and a
// trifle in magnitude.
GJ_LANES inline Lanes Centered(Lanes s, const LaneModulus& m) {
  const Lanes quotient = _mm256_round_pd(_mm256_mul_pd(s, m.reciprocal),
                                         _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return _mm256_fnmadd_pd(quotient, m.p, s);
}

// a b mod p in 0 .. p - 1, for the results.
GJ_LANES inline Lanes MultiplyMod(Lanes a, Lanes b, const LaneModulus& m) {
  return AddWhereNegative(NearRemainder(a, b, m), m.p);
}

// a - f b: the difference is below 2p in magnitude before it is centred.
GJ_LANES inline Lanes SubtractProduct(Lanes a, Lanes f, Lanes b, const LaneModulus& m) {
  return Centered(_mm256_sub_pd(a, NearRemainder(f, b, m)), m);
}

GJ_LANES inline bool NonZeroInEveryLane(Lanes a) {
  constexpr int kEveryLane = (1 << kLanes) - 1;
  return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_NEQ_OQ)) == kEveryLane;
}
GJ_LANES inline bool ZeroInEveryLane(Lanes a) {
  return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_NEQ_OQ)) == 0;
}

// a^(p - 2) = a^-1 lane by lane (a not 0), for G groups of lanes at once, whose chains of
// products overlap: a table of a^0 .. a^15, then four squarings and one product from the table
// per window.
template <int G>
GJ_LANES void InverseMod(const Lanes* a, const LaneModulus* m, Lanes* x) {
  alignas(32) std::array<double, G * kWindowValues * kLanes> table;
  for (int g = 0; g < G; ++g) {
    Lanes power = _mm256_set1_pd(1.0);
    for (int k = 0; k < kWindowValues; ++k) {
      _mm256_store_pd(table.data() + (g * kWindowValues + k) * kLanes, power);
      power = NearRemainder(power, a[g], m[g]);
    }
  }
  const auto tableOf = [&](int g) { return table.data() + g * kWindowValues * kLanes; };
  for (int g = 0; g < G; ++g) {
    x[g] = _mm256_i64gather_pd(tableOf(g), Digits(m[g], kWindows - 1), sizeof(double));
  }
  for (int w = kWindows - 1; w-- > 0;) {
    for (int s = 0; s < kWindowBits; ++s) {
      for (int g = 0; g < G; ++g) x[g] = NearRemainder(x[g], x[g], m[g]);
    }
    for (int g = 0; g < G; ++g) {
      x[g] = NearRemainder(x[g], _mm256_i64gather_pd(tableOf(g), Digits(m[g], w), sizeof(double)),
                           m[g]);
    }
  }
}

GJ_LANES LaneModulus ModulusOf(std::span<const std::uint64_t> primes) {
  alignas(32) std::array<double, kLanes> p{};
  alignas(32) std::array<double, kLanes> reciprocal{};
  LaneModulus m{};
  for (std::size_t k = 0; k < kLanes; ++k) {
    p[k] = static_cast<double>(primes[k]);
    reciprocal[k] = 1.0 / p[k];
  }
  for (int w = 0; w < kWindows; ++w) {
    for (std::size_t k = 0; k < kLanes; ++k) {
      const std::uint64_t digit = ((primes[k] - 2) >> (w * kWindowBits)) & (kWindowValues - 1);
      m.digits[static_cast<std::size_t>(w) * kLanes + k] =
          static_cast<long long>(digit * kLanes + k);
    }
  }
  std::memcpy(&m.p, p.data(), sizeof(Lanes));
  std::memcpy(&m.reciprocal, reciprocal.data(), sizeof(Lanes));
  return m;
}

// The cells of G groups of lanes: each cell G x kLanes residues, group after group.
template <int G>
struct LaneCells {
  double* cells;
  int width;
  double* operator()(int row, int column, int group) const {
    return cells +
           (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(column)) *
               (G * kLanes) +
           static_cast<std::size_t>(group) * kLanes;
  }
};

GJ_LANES inline Lanes Load(const double* cell) {
  return _mm256_loadu_pd(cell);
}
GJ_LANES inline void Store(double* cell, Lanes value) {
  _mm256_storeu_pd(cell, value);
}

template <int G>
GJ_LANES bool NonZeroInEveryLane(LaneCells<G> at, int row, int column) {
  for (int g = 0; g < G; ++g) {
    if (!NonZeroInEveryLane(Load(at(row, column, g)))) return false;
  }
  return true;
}
template <int G>
GJ_LANES bool ZeroInEveryLane(LaneCells<G> at, int row, int column) {
  for (int g = 0; g < G; ++g) {
    if (!ZeroInEveryLane(Load(at(row, column, g)))) return false;
  }
  return true;
}

// Upper triangular form of the first n columns; the pivots' inverses, and det A, or false.
template <int G>
GJ_LANES bool ForwardEliminate(const LaneModulus* m, int n, LaneCells<G> at, Lanes* inverses,
                               Lanes* determinant) {
  for (int g = 0; g < G; ++g) determinant[g] = _mm256_set1_pd(1.0);
  for (int j = 0; j < n; ++j) {
    int pivot = j;
    while (pivot < n && !NonZeroInEveryLane(at, pivot, j)) ++pivot;
    if (pivot == n) return false;
    if (pivot != j) {
      for (int c = j; c < at.width; ++c) {
        for (int g = 0; g < G; ++g) {
          const Lanes a = Load(at(pivot, c, g));
          Store(at(pivot, c, g), Load(at(j, c, g)));
          Store(at(j, c, g), a);
        }
      }
      // Not 0: a product of pivots.
      for (int g = 0; g < G; ++g)
        determinant[g] = _mm256_sub_pd(_mm256_setzero_pd(), determinant[g]);
    }
    Lanes pivotValue[G];
    for (int g = 0; g < G; ++g) {
      pivotValue[g] = Load(at(j, j, g));
      determinant[g] = NearRemainder(determinant[g], pivotValue[g], m[g]);
    }
    Lanes* inverse = inverses + j * G;
    InverseMod<G>(pivotValue, m, inverse);
    // The pivot row's columns that are not 0 in every lane: most of I's part is 0 still.
    std::array<int, kMaxLaneWidth> columns{};
    std::size_t count = 0;
    for (int c = j + 1; c < at.width; ++c) {
      if (!ZeroInEveryLane(at, j, c)) columns[count++] = c;
    }
    for (int r = j + 1; r < n; ++r) {
      if (ZeroInEveryLane(at, r, j)) continue;
      Lanes factor[G];
      for (int g = 0; g < G; ++g) factor[g] = NearRemainder(Load(at(r, j, g)), inverse[g], m[g]);
      for (std::size_t t = 0; t < count; ++t) {
        const int c = columns[t];
        for (int g = 0; g < G; ++g) {
          Store(at(r, c, g),
                SubtractProduct(Load(at(r, c, g)), factor[g], Load(at(j, c, g)), m[g]));
        }
      }
    }
  }
  return true;
}

// The columns after the first n: solved row by row from the last, then times det A. Four
// products are subtracted from a cell before it is centred again: below 5p in magnitude.
template <int G>
GJ_LANES void Centre(const LaneModulus* m, int n, LaneCells<G> at, int i) {
  for (int c = n; c < at.width; ++c) {
    for (int g = 0; g < G; ++g) Store(at(i, c, g), Centered(Load(at(i, c, g)), m[g]));
  }
}

template <int G>
GJ_LANES void BackSubstitute(const LaneModulus* m, int n, LaneCells<G> at, const Lanes* inverses,
                             const Lanes* determinant) {
  constexpr int kProductsPerCentring = 4;
  for (int i = n - 1; i >= 0; --i) {
    int pending = 0;
    for (int k = i + 1; k < n; ++k) {
      if (ZeroInEveryLane(at, i, k)) continue;
      Lanes factor[G];
      for (int g = 0; g < G; ++g) factor[g] = Load(at(i, k, g));
      for (int c = n; c < at.width; ++c) {
        for (int g = 0; g < G; ++g) {
          const Lanes product = NearRemainder(factor[g], Load(at(k, c, g)), m[g]);
          Store(at(i, c, g), _mm256_sub_pd(Load(at(i, c, g)), product));
        }
      }
      if (++pending == kProductsPerCentring) {
        Centre<G>(m, n, at, i);
        pending = 0;
      }
    }
    if (pending != 0) Centre<G>(m, n, at, i);
    for (int c = n; c < at.width; ++c) {
      for (int g = 0; g < G; ++g) {
        Store(at(i, c, g), NearRemainder(Load(at(i, c, g)), inverses[i * G + g], m[g]));
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int c = n; c < at.width; ++c) {
      for (int g = 0; g < G; ++g) {
        Store(at(i, c, g), MultiplyMod(Load(at(i, c, g)), determinant[g], m[g]));
      }
    }
  }
}

template <int G>
GJ_LANES bool Eliminate(std::span<const std::uint64_t> primes, int n, int width,
                        std::span<double> cells, std::span<std::uint64_t> determinants) {
  LaneModulus m[G];
  for (int g = 0; g < G; ++g)
    m[g] = ModulusOf(primes.subspan(static_cast<std::size_t>(g) * kLanes, kLanes));
  const LaneCells<G> at{cells.data(), width};
  Lanes inverses[kMaxLaneOrder * G];
  Lanes determinant[G];
  if (!ForwardEliminate<G>(m, n, at, inverses, determinant)) return false;
  BackSubstitute<G>(m, n, at, inverses, determinant);
  for (int g = 0; g < G; ++g) {
    alignas(32) std::array<double, kLanes> residues{};
    _mm256_store_pd(residues.data(), AddWhereNegative(determinant[g], m[g].p));
    for (std::size_t k = 0; k < kLanes; ++k) {
      determinants[static_cast<std::size_t>(g) * kLanes + k] =
          static_cast<std::uint64_t>(residues[k]);
    }
  }
  return true;
}

// Digits of the rows that the sums keep on the stack: the rows of SumRows in exact_solver.cpp are
// below the product of at most kMaxSummedTerms primes below 2^50.
constexpr std::size_t kMaxSummedDigits = 2 * kMaxSummedTerms;
constexpr int kTermHalfBits = kSummedTermBits / 2;

}  // namespace

GJ_LANES inline __m256i LoadHalves(const std::uint64_t* halves, std::size_t k) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(halves + k * kLanes));
}

// Each term split into halves of 25 bits, so that a half times a digit (below 2^57) is one
// 32-bit product in a 64-bit lane and kMaxSummedTerms of them add up below 2^63: per digit of
// the rows, the sums of the low halves' and of the high halves' products for the eight values
// (two registers each), then each value's limbs with their carries in 128 bits.
GJ_LANES bool SumRowsInLanes(std::span<const std::uint64_t> terms,
                             std::span<const std::uint32_t> rowDigits, std::size_t digits,
                             std::span<std::uint64_t> out) {
  static_assert(kSummedValues == 2 * kLanes);
  const std::size_t count = terms.size() / kSummedValues;
  if (!LaneKernelAvailable(LaneKernel::Avx2Fma) || digits > kMaxSummedDigits ||
      count > kMaxSummedTerms) {
    return false;
  }
  // Term j's halves of the values: the low halves of values 0..3 at 4 j kLanes, of 4..7 after
  // them, then the high halves the same way.
  constexpr std::size_t kParts = 4;
  alignas(32) std::array<std::uint64_t, kParts * kLanes * kMaxSummedTerms> halves;
  const __m256i mask = _mm256_set1_epi64x((std::int64_t{1} << kTermHalfBits) - 1);
  for (std::size_t j = 0; j < count; ++j) {
    for (std::size_t v = 0; v < 2; ++v) {
      const __m256i t = _mm256_loadu_si256(
          reinterpret_cast<const __m256i*>(terms.data() + j * kSummedValues + v * kLanes));
      _mm256_store_si256(reinterpret_cast<__m256i*>(halves.data() + (kParts * j + v) * kLanes),
                         _mm256_and_si256(t, mask));
      _mm256_store_si256(reinterpret_cast<__m256i*>(halves.data() + (kParts * j + 2 + v) * kLanes),
                         _mm256_srli_epi64(t, kTermHalfBits));
    }
  }
  // Per digit: the low halves' sums of the eight values, then the high halves'.
  alignas(32) std::array<std::uint64_t, 2 * kSummedValues * kMaxSummedDigits> sums;
  for (std::size_t d = 0; d < digits; ++d) {
    const std::uint32_t* row = rowDigits.data() + d * count;
    __m256i parts[kParts] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                             _mm256_setzero_si256()};
    for (std::size_t j = 0; j < count; ++j) {
      const __m256i digit = _mm256_set1_epi32(static_cast<int>(row[j]));
      const std::uint64_t* h = halves.data() + kParts * j * kLanes;
      for (std::size_t k = 0; k < kParts; ++k) {
        parts[k] = _mm256_add_epi64(parts[k], _mm256_mul_epu32(LoadHalves(h, k), digit));
      }
    }
    for (std::size_t k = 0; k < kParts; ++k) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(sums.data() + (kParts * d + k) * kLanes),
                         parts[k]);
    }
  }
  // Limb l of a value: its digits 2 l and 2 l + 1, each the low halves' sum plus the high
  // halves' times 2^25, with the carry from limb l - 1 (all below 2^123).
  const std::size_t limbs = digits / 2 + 1;
  const auto sum = [&](std::size_t d, std::size_t part, std::size_t b) {
    return Uint128{sums[(2 * d + part) * kSummedValues + b]};
  };
  for (std::size_t b = 0; b < kSummedValues; ++b) {
    std::uint64_t* to = out.data() + b * limbs;
    Uint128 carry = 0;
    for (std::size_t l = 0; l + 1 < limbs; ++l) {
      carry += sum(2 * l, 0, b) + (sum(2 * l, 1, b) << kTermHalfBits) +
               (sum(2 * l + 1, 0, b) << 32) + (sum(2 * l + 1, 1, b) << (32 + kTermHalfBits));
      to[l] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
    to[limbs - 1] = static_cast<std::uint64_t>(carry);
  }
  return true;
}

bool EliminateInLanes(std::span<const std::uint64_t> primes, int n, int width,
                      std::span<double> cells, std::span<std::uint64_t> determinants) {
  assert(LaneKernelAvailable(LaneKernel::Avx2Fma) && width >= n && primes.size() % kLanes == 0 &&
         determinants.size() == primes.size() &&
         cells.size() >=
             static_cast<std::size_t>(n) * static_cast<std::size_t>(width) * primes.size());
  if (n < 1 || n > kMaxLaneOrder || width > kMaxLaneWidth) return false;
  switch (primes.size() / kLanes) {
    case 1:
      return Eliminate<1>(primes, n, width, cells, determinants);
    case 2:
      return Eliminate<2>(primes, n, width, cells, determinants);
    case 3:
      return Eliminate<3>(primes, n, width, cells, determinants);
    case kMaxLaneGroups:
      return Eliminate<kMaxLaneGroups>(primes, n, width, cells, determinants);
    default:
      return false;
  }
}

}  // namespace gj::modular

#endif
