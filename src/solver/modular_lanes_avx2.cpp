// The four-prime kernel of modular_lanes.h, built for AVX2 and FMA.
#include "solver/modular_lanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cassert>
#include <cstring>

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

// a b - q p for q the integer nearest to a b / p as doubles estimate it, with a, b in 0 .. p - 1:
// the estimate of a b / p < 2^50 is within 3/8 of it, so |a b - q p| < 7p/8, and the rounded
// product plus its exact error, minus q p, is computed exactly (every partial result is an
// integer below 2^53).
GJ_LANES inline Lanes NearRemainder(Lanes a, Lanes b, const LaneModulus& m) {
  const Lanes high = _mm256_mul_pd(a, b);
  const Lanes low = _mm256_fmsub_pd(a, b, high);
  const Lanes quotient = _mm256_round_pd(_mm256_mul_pd(high, m.reciprocal),
                                         _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return _mm256_add_pd(_mm256_fnmadd_pd(quotient, m.p, high), low);
}

// r + p where r < 0, r - p where r >= p.
GJ_LANES inline Lanes AddWhereNegative(Lanes r, Lanes p) {
  return _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), p));
}
GJ_LANES inline Lanes SubtractWhereAbove(Lanes r, Lanes p) {
  return _mm256_sub_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, p, _CMP_GE_OQ), p));
}

GJ_LANES inline Lanes MultiplyMod(Lanes a, Lanes b, const LaneModulus& m) {
  return AddWhereNegative(NearRemainder(a, b, m), m.p);
}

// a - f b, all in 0 .. p - 1: the difference lies in -7p/8 .. 15p/8.
GJ_LANES inline Lanes SubtractProduct(Lanes a, Lanes f, Lanes b, const LaneModulus& m) {
  const Lanes difference = _mm256_sub_pd(a, NearRemainder(f, b, m));
  return SubtractWhereAbove(AddWhereNegative(difference, m.p), m.p);
}

GJ_LANES inline bool NonZeroInEveryLane(Lanes a) {
  constexpr int kEveryLane = (1 << kLanes) - 1;
  return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_NEQ_OQ)) == kEveryLane;
}
GJ_LANES inline bool ZeroInEveryLane(Lanes a) {
  return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_NEQ_OQ)) == 0;
}

// a^(p - 2) = a^-1 lane by lane (a not 0): a table of a^0 .. a^15, then four squarings and one
// product from the table per window.
GJ_LANES Lanes InverseMod(Lanes a, const LaneModulus& m) {
  alignas(32) std::array<double, kWindowValues * kLanes> table;
  Lanes power = _mm256_set1_pd(1.0);
  for (int k = 0; k < kWindowValues; ++k) {
    _mm256_store_pd(table.data() + k * kLanes, power);
    power = MultiplyMod(power, a, m);
  }
  Lanes x = _mm256_i64gather_pd(table.data(), Digits(m, kWindows - 1), sizeof(double));
  for (int w = kWindows - 1; w-- > 0;) {
    for (int s = 0; s < kWindowBits; ++s) x = MultiplyMod(x, x, m);
    x = MultiplyMod(x, _mm256_i64gather_pd(table.data(), Digits(m, w), sizeof(double)), m);
  }
  return x;
}

GJ_LANES LaneModulus ModulusOf(const std::array<std::uint64_t, kLanes>& primes) {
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

using PivotInverses = std::array<double, kMaxLaneOrder * kLanes>;

struct LaneCells {
  double* cells;
  int width;
  double* operator()(int row, int column) const {
    return cells + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(column)) *
                       kLanes;
  }
};

GJ_LANES inline Lanes Load(const double* cell) {
  return _mm256_loadu_pd(cell);
}
GJ_LANES inline void Store(double* cell, Lanes value) {
  _mm256_storeu_pd(cell, value);
}

// Upper triangular form of the first n columns; the pivots' inverses, and det A, or false.
GJ_LANES bool ForwardEliminate(const LaneModulus& m, int n, LaneCells at, PivotInverses& inverses,
                               Lanes& determinant) {
  determinant = _mm256_set1_pd(1.0);
  for (int j = 0; j < n; ++j) {
    int pivot = j;
    while (pivot < n && !NonZeroInEveryLane(Load(at(pivot, j)))) ++pivot;
    if (pivot == n) return false;
    if (pivot != j) {
      for (int c = j; c < at.width; ++c) {
        const Lanes a = Load(at(pivot, c));
        Store(at(pivot, c), Load(at(j, c)));
        Store(at(j, c), a);
      }
      determinant = _mm256_sub_pd(m.p, determinant);  // not 0: a product of pivots
    }
    const Lanes pivotValue = Load(at(j, j));
    determinant = MultiplyMod(determinant, pivotValue, m);
    const Lanes inverse = InverseMod(pivotValue, m);
    Store(inverses.data() + static_cast<std::size_t>(j) * kLanes, inverse);
    // The pivot row's columns that are not 0 in every lane: most of I's part is 0 still.
    std::array<int, kMaxLaneWidth> columns{};
    std::size_t count = 0;
    for (int c = j + 1; c < at.width; ++c) {
      if (!ZeroInEveryLane(Load(at(j, c)))) columns[count++] = c;
    }
    for (int r = j + 1; r < n; ++r) {
      const Lanes below = Load(at(r, j));
      if (ZeroInEveryLane(below)) continue;
      const Lanes factor = MultiplyMod(below, inverse, m);
      for (std::size_t t = 0; t < count; ++t) {
        const int c = columns[t];
        Store(at(r, c), SubtractProduct(Load(at(r, c)), factor, Load(at(j, c)), m));
      }
    }
  }
  return true;
}

// The columns after the first n: solved row by row from the last, then times det A.
GJ_LANES void BackSubstitute(const LaneModulus& m, int n, LaneCells at,
                             const PivotInverses& inverses, Lanes determinant) {
  for (int i = n - 1; i >= 0; --i) {
    for (int k = i + 1; k < n; ++k) {
      const Lanes factor = Load(at(i, k));
      if (ZeroInEveryLane(factor)) continue;
      for (int c = n; c < at.width; ++c) {
        Store(at(i, c), SubtractProduct(Load(at(i, c)), factor, Load(at(k, c)), m));
      }
    }
    const Lanes scale = Load(inverses.data() + static_cast<std::size_t>(i) * kLanes);
    for (int c = n; c < at.width; ++c) Store(at(i, c), MultiplyMod(Load(at(i, c)), scale, m));
  }
  for (int i = 0; i < n; ++i) {
    for (int c = n; c < at.width; ++c) {
      Store(at(i, c), MultiplyMod(Load(at(i, c)), determinant, m));
    }
  }
}

GJ_LANES bool Eliminate(const std::array<std::uint64_t, kLanes>& primes, int n, int width,
                        std::span<double> cells, std::array<std::uint64_t, kLanes>& determinants) {
  const LaneModulus m = ModulusOf(primes);
  const LaneCells at{cells.data(), width};
  PivotInverses inverses{};
  Lanes determinant{};
  if (!ForwardEliminate(m, n, at, inverses, determinant)) return false;
  BackSubstitute(m, n, at, inverses, determinant);
  alignas(32) std::array<double, kLanes> residues{};
  _mm256_store_pd(residues.data(), determinant);
  for (std::size_t k = 0; k < kLanes; ++k) {
    determinants[k] = static_cast<std::uint64_t>(residues[k]);
  }
  return true;
}

}  // namespace

bool EliminateInLanes(const std::array<std::uint64_t, kLanes>& primes, int n, int width,
                      std::span<double> cells, std::array<std::uint64_t, kLanes>& determinants) {
  assert(LaneKernelAvailable(LaneKernel::Avx2Fma) && width >= n &&
         cells.size() >= static_cast<std::size_t>(n) * static_cast<std::size_t>(width) * kLanes);
  if (n < 1 || n > kMaxLaneOrder || width > kMaxLaneWidth) return false;
  return Eliminate(primes, n, width, cells, determinants);
}

}  // namespace gj::modular

#endif
