#include "solver/padic_lifting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "numeric/processor_lanes.h"
#include "numeric/wide_integer.h"
#include "solver/gmp_words.h"
#include "solver/modular_arithmetic.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gj {

namespace {

using modular::Int128;
using modular::Modulus;

// The widest integers the kernel takes: 8 words of two's complement. Every system the reader
// accepts fits (its integers have at most 373 bits, the residual and the products 72 more).
constexpr int kMostWords = 8;
// Each prime is above 2^61: a digit adds at least this many bits to p^k. The primes the solver
// takes lie within 2^54 of 2^62, where log2 p > 62 + log2(1 - 2^-8) > 61.99: a digit adds that
// many, which saves a step of the lifting and one of the shorter rebuild for most systems.
constexpr double kDigitBits = modular::kPrimeBits;
constexpr double kNearDigitBits = 61.99;
constexpr std::uint64_t kNearPrimes = modular::kPrimeLimit - (std::uint64_t{1} << 54);

double DigitBits(std::uint64_t prime) {
  return prime > kNearPrimes ? kNearDigitBits : kDigitBits;
}

std::size_t Cells(int rows, int columns) {
  return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
}

// The bits of |z|, 0 for 0, from its top limb.
std::size_t Bits(const mpz_class& z) {
  const std::size_t size = mpz_size(z.get_mpz_t());
  if (size == 0) return 0;
  const mp_limb_t top = mpz_getlimbn(z.get_mpz_t(), static_cast<mp_size_t>(size - 1));
  return 64 * (size - 1) + static_cast<std::size_t>(std::bit_width(top));
}

// z in `words` words of two's complement (|z| < 2^(64 words - 1)).
void ToWords(const mpz_class& z, std::span<std::uint64_t> out) {
  const mpz_srcptr source = z.get_mpz_t();
  const std::size_t size = mpz_size(source);
  const mp_limb_t* limbs = mpz_limbs_read(source);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = k < size ? limbs[k] : 0;
  if (sgn(z) >= 0) return;
  std::uint64_t carry = 1;
  for (std::uint64_t& word : out) {
    word = ~word + carry;
    carry = carry != 0 && word == 0 ? 1 : 0;
  }
}

// r -= sum of row[j] x[j] over the n values of x, r in A + 2 words. Each row[j] is in A words of
// two's complement whose top word, read signed, stays below 2^58: the products of each lower
// word are summed in 192 bits of their own (20 products of 126 bits), those of the top word in
// 128 signed bits, and the carries are joined once.
template <int A>
inline void SubtractProducts(std::uint64_t* r, const std::uint64_t* row,
                             std::span<const std::uint64_t> x) {
  constexpr int W = A + 2;
  std::array<Uint128, A> low{};
  std::array<std::uint64_t, A> top{};
  Int128 signedTop = 0;
  const auto add = [&](std::size_t j) {
    const std::uint64_t* a = row + j * A;
    for (int k = 0; k < A - 1; ++k) {
      top[k] += __builtin_add_overflow(low[k], Uint128{a[k]} * x[j], &low[k]) ? 1 : 0;
    }
    // x[j] < 2^62: a signed word, so that the product is one signed multiplication.
    signedTop += Int128{static_cast<std::int64_t>(a[A - 1])} * static_cast<std::int64_t>(x[j]);
  };
  // Two values a turn: the loop's own counting is otherwise a fourth of each value's work.
  std::size_t j = 0;
  for (; j + 2 <= x.size(); j += 2) {
    add(j);
    add(j + 1);
  }
  if (j < x.size()) add(j);
  // The signed top sum in two's complement from word A - 1 up; the lower sums added to it.
  std::array<std::uint64_t, W> sum{};
  const auto topBits = static_cast<Uint128>(signedTop);
  const std::uint64_t extension = signedTop < 0 ? ~std::uint64_t{0} : 0;
  for (int k = A - 1; k < W; ++k) {
    sum[k] = k == A - 1 ? static_cast<std::uint64_t>(topBits)
             : k == A   ? static_cast<std::uint64_t>(topBits >> 64)
                        : extension;
  }
  Uint128 carry = 0;
  for (int k = 0; k < W; ++k) {
    carry += sum[k];
    if (k < A - 1) carry += static_cast<std::uint64_t>(low[k]);
    if (k >= 1 && k - 1 < A - 1) carry += static_cast<std::uint64_t>(low[k - 1] >> 64);
    if (k >= 2 && k - 2 < A - 1) carry += top[k - 2];
    sum[k] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  std::uint64_t borrow = 0;
  for (int k = 0; k < W; ++k) {
    const std::uint64_t old = r[k];
    const std::uint64_t word = sum[k];
    r[k] = old - word - borrow;
    borrow = old < word || (old == word && borrow != 0) ? 1 : 0;
  }
}

// value / p for a multiple of p in two's complement, by Hensel's division from the low word up:
// each quotient word clears the word it stands on.
template <int W>
inline void DivideExactly(std::uint64_t* value, std::uint64_t p, std::uint64_t inverse) {
  std::uint64_t borrow = 0;
  for (int k = 0; k < W; ++k) {
    const std::uint64_t word = value[k];
    const std::uint64_t s = word - borrow;
    const std::uint64_t under = word < borrow ? 1 : 0;
    const std::uint64_t q = s * inverse;
    value[k] = q;
    borrow = static_cast<std::uint64_t>((Uint128{q} * p) >> 64) + under;
  }
}

// The lanes' form of A: signed pieces of 28 bits, so that a piece times half a digit (31 bits)
// is below 2^58 and the sums of up to 31 such products stay within a signed 64-bit lane.
constexpr int kPieceBits = 28;
constexpr int kMostPieces = 6;
constexpr int kLanes = 4;
constexpr int kHalfDigitBits = 31;
constexpr int kMostLaneRows = 31;

// z = sum of out[k stride] 2^(28 k) over `count` pieces, each in [-2^27, 2^27], for
// |z| < 2^(28 count - 2).
void ToPieces(const mpz_class& z, int count, std::int64_t* out, std::size_t stride) {
  const mpz_srcptr source = z.get_mpz_t();
  const auto size = static_cast<int>(mpz_size(source));
  const bool negative = mpz_sgn(source) < 0;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kPieceBits) - 1;
  constexpr std::int64_t kHalf = std::int64_t{1} << (kPieceBits - 1);
  std::int64_t carry = 0;
  if (size <= 2) {
    // The usual entry, of one or two limbs: its pieces by shifts of one 128-bit integer.
    Uint128 magnitude = mpz_getlimbn(source, 0);
    if (size == 2) magnitude |= Uint128{mpz_getlimbn(source, 1)} << 64;
    for (int k = 0; k < count; ++k) {
      const auto bits = k * kPieceBits < 128 ? magnitude >> (k * kPieceBits) : 0;
      std::int64_t piece =
          static_cast<std::int64_t>(static_cast<std::uint64_t>(bits) & kMask) + carry;
      carry = piece >= kHalf ? 1 : 0;
      piece -= carry << kPieceBits;
      out[static_cast<std::size_t>(k) * stride] = negative ? -piece : piece;
    }
    return;
  }
  const mp_limb_t* limbs = mpz_limbs_read(source);
  for (int k = 0; k < count; ++k) {
    const int bit = k * kPieceBits;
    const int limb = bit / 64;
    const int shift = bit % 64;
    std::uint64_t word = limb < size ? limbs[limb] >> shift : 0;
    if (shift + kPieceBits > 64 && limb + 1 < size) word |= limbs[limb + 1] << (64 - shift);
    std::int64_t piece = static_cast<std::int64_t>(word & kMask) + carry;
    carry = piece >= kHalf ? 1 : 0;
    piece -= carry << kPieceBits;
    out[static_cast<std::size_t>(k) * stride] = negative ? -piece : piece;
  }
}

// r -= the value of one lane's sums: sums[2 k] + sums[2 k + 1] 2^31 is the sum of the products of
// piece k, which stands at 2^(28 k). The carry past each piece's 28 bits goes to the next one;
// the last carry, signed, holds the rest. r in `words` words of two's complement.
template <int K>
inline void SubtractLaneSums(std::uint64_t* r, int words,
                             const std::array<std::int64_t, 2 * K>& sums) {
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kPieceBits) - 1;
  std::array<std::uint64_t, kMostWords> total{};
  Int128 carry = 0;
  for (int k = 0; k < K - 1; ++k) {
    carry += Int128{sums[2 * k]} + Int128{sums[2 * k + 1]} * (Int128{1} << kHalfDigitBits);
    const std::uint64_t chunk = static_cast<std::uint64_t>(carry) & kMask;
    carry >>= kPieceBits;
    const int bit = k * kPieceBits;
    total[static_cast<std::size_t>(bit / 64)] |= chunk << (bit % 64);
    if (bit % 64 + kPieceBits > 64)
      total[static_cast<std::size_t>(bit / 64 + 1)] |= chunk >> (64 - bit % 64);
  }
  carry += Int128{sums[2 * K - 2]} + Int128{sums[2 * K - 1]} * (Int128{1} << kHalfDigitBits);
  // The last carry at bit 28 (K - 1), below which the chunks lie: its bits join theirs.
  constexpr int kTopBit = (K - 1) * kPieceBits;
  constexpr int kFirst = kTopBit / 64;
  constexpr int kShift = kTopBit % 64;
  const auto u = static_cast<Uint128>(carry);
  const auto low = static_cast<std::uint64_t>(u);
  const auto high = static_cast<std::uint64_t>(u >> 64);
  const std::uint64_t extension = carry < 0 ? ~std::uint64_t{0} : 0;
  total[kFirst] |= low << kShift;
  total[kFirst + 1] = kShift == 0 ? high : (high << kShift) | (low >> ((64 - kShift) % 64));
  total[kFirst + 2] =
      kShift == 0 ? extension : (extension << kShift) | (high >> ((64 - kShift) % 64));
  for (int k = kFirst + 3; k < words; ++k) total[static_cast<std::size_t>(k)] = extension;
  std::uint64_t borrow = 0;
  for (int k = 0; k < words; ++k) {
    const Uint128 difference = Uint128{r[k]} - total[static_cast<std::size_t>(k)] - borrow;
    r[k] = static_cast<std::uint64_t>(difference);
    borrow = static_cast<std::uint64_t>(difference >> 64) & 1;
  }
}

#if defined(__x86_64__)
// r(i) -= sum of a(i, j) x(j) for every row, four rows a turn: each lane sums the products of one
// row's pieces with the two halves of each digit, and the 2 K sums join the row's words once.
template <int K>
[[gnu::target("avx2")]] void SubtractProductsInLanes(int n, int words, const std::int64_t* pieces,
                                                     std::span<const std::uint64_t> x,
                                                     std::uint64_t* residual) {
  constexpr std::uint64_t kHalfMask = (std::uint64_t{1} << kHalfDigitBits) - 1;
  std::array<std::int64_t, 2 * kMostLaneRows> halves{};
  for (std::size_t j = 0; j < x.size(); ++j) {
    halves[2 * j] = static_cast<std::int64_t>(x[j] & kHalfMask);
    halves[2 * j + 1] = static_cast<std::int64_t>(x[j] >> kHalfDigitBits);
  }
  for (int block = 0; block * kLanes < n; ++block) {
    __m256i sums[2 * K];
    for (__m256i& sum : sums) sum = _mm256_setzero_si256();
    const std::int64_t* piece = pieces + Cells(block, n) * K * kLanes;
    for (int j = 0; j < n; ++j) {
      const __m256i low = _mm256_set1_epi64x(halves[static_cast<std::size_t>(2 * j)]);
      const __m256i high = _mm256_set1_epi64x(halves[static_cast<std::size_t>(2 * j + 1)]);
      for (int k = 0; k < K; ++k) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piece));
        piece += kLanes;
        sums[2 * k] = _mm256_add_epi64(sums[2 * k], _mm256_mul_epi32(v, low));
        sums[2 * k + 1] = _mm256_add_epi64(sums[2 * k + 1], _mm256_mul_epi32(v, high));
      }
    }
    std::array<std::array<std::int64_t, kLanes>, 2 * K> lanes;
    for (int k = 0; k < 2 * K; ++k) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes[static_cast<std::size_t>(k)].data()),
                          sums[k]);
    }
    for (int lane = 0; lane < kLanes && block * kLanes + lane < n; ++lane) {
      std::array<std::int64_t, 2 * K> row;
      for (int k = 0; k < 2 * K; ++k) {
        row[static_cast<std::size_t>(k)] =
            lanes[static_cast<std::size_t>(k)][static_cast<std::size_t>(lane)];
      }
      SubtractLaneSums<K>(residual + Cells(block * kLanes + lane, words), words, row);
    }
  }
}
#endif

}  // namespace

bool LiftingKernelAvailable(LiftingKernel kernel) {
  if (kernel == LiftingKernel::Portable) return true;
  return ProcessorHasLanes(LaneSet::Avx2);
}

LiftingKernel FastestLiftingKernel() {
  return LiftingKernelAvailable(LiftingKernel::Avx2) ? LiftingKernel::Avx2
                                                     : LiftingKernel::Portable;
}

// A in the lanes' pieces where the kernel has lanes and they hold the entries; otherwise none.
void PadicLifting::ToLanePieces(int n, std::span<const mpz_class> a, int stride,
                                std::size_t bitsA) {
  pieceCount_ = 0;
  const auto count = static_cast<int>((bitsA + 2 + kPieceBits - 1) / kPieceBits);
  if (kernel_ != LiftingKernel::Avx2 || n > kMostLaneRows || count > kMostPieces) return;
  pieceCount_ = std::max(count, 1);
  const auto rows = static_cast<std::size_t>(n);
  const std::size_t blocks = (rows + kLanes - 1) / kLanes;
  const std::size_t column = static_cast<std::size_t>(pieceCount_) * kLanes;
  pieces_.assign(blocks * rows * column, 0);
  for (std::size_t i = 0; i < rows; ++i) {
    std::int64_t* out = pieces_.data() + (i / kLanes) * rows * column + i % kLanes;
    const mpz_class* entry = a.data() + i * static_cast<std::size_t>(stride);
    for (std::size_t j = 0; j < rows; ++j, out += column) {
      ToPieces(entry[j], pieceCount_, out, kLanes);
    }
  }
}

// sum - (products of a[j] and b[j], j in 0..count) modulo p. Eight products of residues below
// 2^62 stay below 2^127; their high word is then below 2p, and one subtraction of p 2^64 brings
// the sum below p 2^64, where one reduction serves all eight. Montgomery forms times plain
// residues give plain results, Montgomery forms times Montgomery forms Montgomery ones.
inline std::uint64_t SubtractDotProduct(const Modulus& m, std::uint64_t sum, const std::uint64_t* a,
                                        const std::uint64_t* b, int count) {
  const Uint128 high = Uint128{m.Prime()} << 64;
  const auto reduce = [&](Uint128 t) { return m.Reduce(t >= high ? t - high : t); };
  int j = 0;
  for (; j + 8 <= count; j += 8) {
    // Two sums of four: their carries run side by side.
    Uint128 even = 0;
    Uint128 odd = 0;
    for (int k = 0; k < 8; k += 2) {
      even += Uint128{a[j + k]} * b[j + k];
      odd += Uint128{a[j + k + 1]} * b[j + k + 1];
    }
    sum = m.Subtract(sum, reduce(even + odd));
  }
  if (j == count) return sum;
  // The last one to seven products reduced together as well.
  Uint128 t = 0;
  for (; j < count; ++j) t += Uint128{a[j]} * b[j];
  return m.Subtract(sum, reduce(t));
}

// P A = L U modulo p, column by column (Crout's order): each entry of L and U is its entry of A
// less one dot product of a row of L and a column of U, so that the products of a dot product
// share their reductions. The pivots are those of elimination row by row: the first row from
// the diagonal down whose entry is not 0 once the columns before are taken off.
bool PadicLifting::Factor(const Modulus& m, int n, std::span<const mpz_class> a, int stride) {
  factors_.resize(Cells(n, n));
  columnsOfU_.resize(Cells(n, n));
  rowOrder_.resize(static_cast<std::size_t>(n));
  pivotInverses_.resize(static_cast<std::size_t>(n));
  std::size_t widest = 1;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      widest =
          std::max(widest, mpz_size(a[Cells(i, stride) + static_cast<std::size_t>(j)].get_mpz_t()));
    }
  }
  // montgomery[k] = 2^(64 (k + 2)) mod p takes limb k to the Montgomery form of its place.
  std::vector<std::uint64_t>& montgomery = limbFactors_;
  montgomery.resize(std::max<std::size_t>(widest, kMostWords + 2));
  montgomery[0] = m.RSquared();
  for (std::size_t k = 1; k < montgomery.size(); ++k) {
    montgomery[k] = m.Multiply(montgomery[k - 1], m.RSquared());
  }
  const auto at = [&](int row, int column) -> std::uint64_t& {
    return factors_[Cells(row, n) + static_cast<std::size_t>(column)];
  };
  // Column c of U from the diagonal up, as a row: the dot products read it in order.
  const auto columnOfU = [&](int column) { return columnsOfU_.data() + Cells(column, n); };
  for (int i = 0; i < n; ++i) {
    rowOrder_[static_cast<std::size_t>(i)] = i;
    for (int j = 0; j < n; ++j) {
      const mpz_srcptr z = a[Cells(i, stride) + static_cast<std::size_t>(j)].get_mpz_t();
      const mp_limb_t* limbs = mpz_limbs_read(z);
      std::uint64_t residue = 0;
      for (std::size_t k = 0; k < mpz_size(z); ++k) {
        residue = m.Add(residue, m.Reduce(Uint128{limbs[k]} * montgomery[k]));
      }
      at(i, j) = mpz_sgn(z) < 0 ? m.Negate(residue) : residue;
    }
  }
  std::uint64_t determinant = m.One();
  for (int j = 0; j < n; ++j) {
    for (int r = j; r < n; ++r) {
      at(r, j) = SubtractDotProduct(m, at(r, j), &at(r, 0), columnOfU(j), j);
    }
    int pivot = j;
    while (pivot < n && at(pivot, j) == 0) ++pivot;
    if (pivot == n) return false;
    if (pivot != j) {
      for (int c = 0; c < n; ++c) std::swap(at(pivot, c), at(j, c));
      std::swap(rowOrder_[static_cast<std::size_t>(pivot)], rowOrder_[static_cast<std::size_t>(j)]);
      determinant = m.Negate(determinant);
    }
    determinant = m.Multiply(determinant, at(j, j));
    const std::uint64_t inverse = m.Inverse(at(j, j));
    pivotInverses_[static_cast<std::size_t>(j)] = inverse;
    for (int r = j + 1; r < n; ++r) {
      if (at(r, j) != 0) at(r, j) = m.Multiply(at(r, j), inverse);
    }
    columnOfU(j)[j] = at(j, j);
    for (int c = j + 1; c < n; ++c) {
      at(j, c) = SubtractDotProduct(m, at(j, c), &at(j, 0), columnOfU(c), j);
      columnOfU(c)[j] = at(j, c);
    }
  }
  determinantResidue_ = m.FromMontgomery(determinant);
  return true;
}

// x = A^-1 r modulo p for the plain residues of r: forward through L in the row order, back
// through U. Montgomery factors times plain residues give plain products.
void PadicLifting::SolveDigit(const Modulus& m, int n, std::span<std::uint64_t> x) {
  for (int i = 0; i < n; ++i) {
    const std::uint64_t* row = factors_.data() + Cells(i, n);
    const std::uint64_t r =
        residues_[static_cast<std::size_t>(rowOrder_[static_cast<std::size_t>(i)])];
    forward_[static_cast<std::size_t>(i)] = SubtractDotProduct(m, r, row, forward_.data(), i);
  }
  for (int i = n - 1; i >= 0; --i) {
    const std::uint64_t* row = factors_.data() + Cells(i, n);
    const std::uint64_t sum = SubtractDotProduct(m, forward_[static_cast<std::size_t>(i)],
                                                 row + i + 1, x.data() + i + 1, n - 1 - i);
    x[static_cast<std::size_t>(i)] = m.Multiply(pivotInverses_[static_cast<std::size_t>(i)], sum);
  }
}

// The residual's update on the lanes; false where there are none.
bool PadicLifting::SubtractInLanes(int n, int words, std::span<const std::uint64_t> x) {
#if defined(__x86_64__)
  const std::int64_t* pieces = pieces_.data();
  std::uint64_t* r = residual_.data();
  switch (pieceCount_) {
    case 1:
      SubtractProductsInLanes<1>(n, words, pieces, x, r);
      return true;
    case 2:
      SubtractProductsInLanes<2>(n, words, pieces, x, r);
      return true;
    case 3:
      SubtractProductsInLanes<3>(n, words, pieces, x, r);
      return true;
    case 4:
      SubtractProductsInLanes<4>(n, words, pieces, x, r);
      return true;
    case 5:
      SubtractProductsInLanes<5>(n, words, pieces, x, r);
      return true;
    case 6:
      SubtractProductsInLanes<kMostPieces>(n, words, pieces, x, r);
      return true;
    default:
      return false;
  }
#else
  return false;
#endif
}

template <int A>
void PadicLifting::Lift(const Modulus& m, int n, int steps) {
  constexpr int W = A + 2;
  // plain[k] = 2^(64 k) mod p in the form that Reduce takes to a plain residue; plain[W] is
  // 2^(64 W), which a negative value's words stand above.
  std::array<std::uint64_t, W + 1> plain{};
  plain[0] = m.One();
  for (int k = 1; k <= W; ++k) plain[k] = m.Multiply(plain[k - 1], m.RSquared());
  const std::uint64_t wrap = m.FromMontgomery(plain[W]);
  const std::uint64_t p = m.Prime();
  const std::uint64_t inverse = m.WordInverse();
  const Uint128 high = Uint128{p} << 64;
  for (int step = 0; step < steps; ++step) {
    for (int i = 0; i < n; ++i) {
      const std::uint64_t* r = residual_.data() + Cells(i, W);
      // Two products of a word and a residue stay below 2p 2^64: one subtraction of p 2^64 at
      // most before their reduction.
      std::uint64_t residue = 0;
      for (int k = 0; k < W; k += 2) {
        Uint128 t = Uint128{r[k]} * plain[k];
        if (k + 1 < W) t += Uint128{r[k + 1]} * plain[k + 1];
        residue = m.Add(residue, m.Reduce(t >= high ? t - high : t));
      }
      if ((r[W - 1] >> 63) != 0) residue = m.Subtract(residue, wrap);
      residues_[static_cast<std::size_t>(i)] = residue;
    }
    const std::span<std::uint64_t> x(digits_.data() + Cells(step, n), static_cast<std::size_t>(n));
    SolveDigit(m, n, x);
    if (!SubtractInLanes(n, W, x)) {
      for (int i = 0; i < n; ++i) {
        SubtractProducts<A>(residual_.data() + Cells(i, W), wideA_.data() + Cells(i, n * A), x);
      }
    }
    for (int i = 0; i < n; ++i) DivideExactly<W>(residual_.data() + Cells(i, W), p, inverse);
  }
}

// The p-adic value of x(i) from its first `steps` digits.
// Horner's rule in the limbs themselves, from the top digit: value = value p + digit.
void PadicLifting::Padic(int n, int i, int steps, std::uint64_t prime, mpz_class& out) const {
  // p^steps < 2^(64 steps): one limb per digit at most.
  mp_limb_t* limbs = mpz_limbs_write(out.get_mpz_t(), std::max(steps, 1));
  std::size_t size = 0;
  for (int step = steps - 1; step >= 0; --step) {
    const std::uint64_t digit = digits_[Cells(step, n) + static_cast<std::size_t>(i)];
    if (size == 0) {
      if (digit != 0) limbs[size++] = digit;
      continue;
    }
    // GMP's multiply by a limb, then the digit added from the low limb up (its carry rarely
    // goes past the first one); the top limb stays below p + 1.
    std::uint64_t top = mpn_mul_1(limbs, limbs, static_cast<mp_size_t>(size), prime);
    std::uint64_t carry = digit;
    for (std::size_t k = 0; k < size && carry != 0; ++k) {
      limbs[k] += carry;
      carry = limbs[k] < carry ? 1 : 0;
    }
    top += carry;
    if (top != 0) limbs[size++] = top;
  }
  mpz_limbs_finish(out.get_mpz_t(), static_cast<mp_size_t>(size));
}

// table[t] = d p^t modulo p^short for t below `shortSteps`, each in as many limbs as p^short.
void PadicLifting::ShortMultiplesOfD(std::uint64_t prime, int shortSteps) {
  const mpz_srcptr modulus = shortModulus_.get_mpz_t();
  const auto limbs = static_cast<mp_size_t>(mpz_size(modulus));
  const mp_limb_t* const divisor = mpz_limbs_read(modulus);
  const auto width = static_cast<std::size_t>(limbs);
  shortTable_.assign(static_cast<std::size_t>(shortSteps) * width, 0);
  shortSum_.resize(width + 2);
  mpz_fdiv_r(product_.get_mpz_t(), denominator_.get_mpz_t(), modulus);
  const mpz_srcptr first = product_.get_mpz_t();
  std::copy_n(mpz_limbs_read(first), mpz_size(first), shortTable_.begin());
  std::array<mp_limb_t, 2> quotient{};
  for (int t = 1; t < shortSteps; ++t) {
    const mp_limb_t* before = shortTable_.data() + static_cast<std::size_t>(t - 1) * width;
    shortSum_[width] = mpn_mul_1(shortSum_.data(), before, limbs, prime);
    mpn_tdiv_qr(quotient.data(), shortTable_.data() + static_cast<std::size_t>(t) * width, 0,
                shortSum_.data(), limbs + 1, divisor, limbs);
  }
}

// y = d x(i) modulo p^short, from 0 up: the sum of x(i)'s digits times the table's multiples of
// d, below (short steps) p p^short < 2^128 p^short (two limbs more), reduced once.
void PadicLifting::ShortNumerator(int n, int i, int shortSteps, mpz_class& y) {
  const mpz_srcptr modulus = shortModulus_.get_mpz_t();
  const auto limbs = static_cast<mp_size_t>(mpz_size(modulus));
  const auto width = static_cast<std::size_t>(limbs);
  std::fill(shortSum_.begin(), shortSum_.end(), 0);
  for (int t = 0; t < shortSteps; ++t) {
    const std::uint64_t digit = digits_[Cells(t, n) + static_cast<std::size_t>(i)];
    if (digit == 0) continue;
    const mp_limb_t carry = mpn_addmul_1(
        shortSum_.data(), shortTable_.data() + static_cast<std::size_t>(t) * width, limbs, digit);
    mpn_add_1(shortSum_.data() + width, shortSum_.data() + width, 2, carry);
  }
  std::array<mp_limb_t, 3> quotient{};
  mp_limb_t* out = mpz_limbs_write(y.get_mpz_t(), limbs);
  mpn_tdiv_qr(quotient.data(), out, 0, shortSum_.data(), limbs + 2, mpz_limbs_read(modulus), limbs);
  mpz_limbs_finish(y.get_mpz_t(), limbs);
}

// x modulo p^steps from its digits, then the common denominator d and the numerators y. x(1) gives
// d; for the others, d x(i) = y(i) d / det A is a numerator within the bound where d divides
// det A, so its residue modulo the first p^short > 2^(numeratorBits + 1) suffices unless x(i) has
// a factor of its denominator that d lacks, which a full reconstruction then adds.
bool PadicLifting::Rebuild(int n, std::uint64_t prime, int steps, LiftingBounds bounds) {
  const auto numeratorBits = static_cast<std::size_t>(std::ceil(bounds.numeratorBits));
  const auto denominatorBits = static_cast<std::size_t>(std::ceil(bounds.denominatorBits));
  const int shortSteps = std::min(
      steps, static_cast<int>(static_cast<double>(numeratorBits + 2) / DigitBits(prime)) + 1);
  mpz_ui_pow_ui(modulus_.get_mpz_t(), prime, static_cast<unsigned long>(steps));
  mpz_ui_pow_ui(shortModulus_.get_mpz_t(), prime, static_cast<unsigned long>(shortSteps));
  mpz_fdiv_q_2exp(halfModulus_.get_mpz_t(), shortModulus_.get_mpz_t(), 1);
  numerators_.resize(static_cast<std::size_t>(n));
  Padic(n, 0, steps, prime, padic_);
  if (!reconstruction_.Reconstruct(padic_, modulus_, numeratorBits, denominatorBits)) {
    return false;
  }
  denominator_ = reconstruction_.Denominator();
  numerators_[0] = reconstruction_.Numerator();
  bool tableOfD = false;
  for (int i = 1; i < n; ++i) {
    mpz_class& y = numerators_[static_cast<std::size_t>(i)];
    if (!tableOfD) ShortMultiplesOfD(prime, shortSteps);
    tableOfD = true;
    ShortNumerator(n, i, shortSteps, y);
    if (y > halfModulus_) y -= shortModulus_;
    if (Bits(y) <= numeratorBits) continue;
    tableOfD = false;  // d takes a factor below
    Padic(n, i, steps, prime, padic_);
    mpz_mul(product_.get_mpz_t(), denominator_.get_mpz_t(), padic_.get_mpz_t());
    mpz_fdiv_r(product_.get_mpz_t(), product_.get_mpz_t(), modulus_.get_mpz_t());
    if (!reconstruction_.Reconstruct(product_, modulus_, numeratorBits, denominatorBits)) {
      return false;
    }
    const mpz_class& factor = reconstruction_.Denominator();
    for (int k = 0; k < i; ++k) numerators_[static_cast<std::size_t>(k)] *= factor;
    denominator_ *= factor;
    y = reconstruction_.Numerator();
  }
  return true;
}

// A y = d B over the integers, row by row: the products with a positive sign summed in one
// run of limbs, those with a negative sign (d b(i) among them, taken with the opposite sign) in
// another, by one pass of multiply-and-add per limb of the shorter factor; the row holds where
// the two runs are equal.
bool PadicLifting::Check(int n, std::span<const mpz_class> a, int stride,
                         std::span<const mpz_class> b) {
  std::size_t longLimbs = mpz_size(denominator_.get_mpz_t());
  for (const mpz_class& y : numerators_) longLimbs = std::max(longLimbs, mpz_size(y.get_mpz_t()));
  std::size_t shortLimbs = 1;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      shortLimbs = std::max(
          shortLimbs, mpz_size(a[Cells(i, stride) + static_cast<std::size_t>(j)].get_mpz_t()));
    }
    shortLimbs = std::max(shortLimbs, mpz_size(b[static_cast<std::size_t>(i)].get_mpz_t()));
  }
  // n + 1 products, each below 2^(64 (long + short)): one limb more holds their sum.
  const std::size_t width = longLimbs + shortLimbs + 1;
  checkSums_.resize(2 * width);
  mp_limb_t* const positive = checkSums_.data();
  mp_limb_t* const negative = positive + width;
  const auto add = [&](mpz_srcptr small, mpz_srcptr large, bool negate) {
    if (mpz_sgn(small) == 0 || mpz_sgn(large) == 0) return;
    mp_limb_t* sum = (mpz_sgn(small) * mpz_sgn(large) < 0) != negate ? negative : positive;
    const mp_limb_t* longPart = mpz_limbs_read(large);
    const auto longSize = static_cast<mp_size_t>(mpz_size(large));
    const mp_limb_t* shortPart = mpz_limbs_read(small);
    for (std::size_t k = 0; k < mpz_size(small); ++k) {
      const mp_limb_t carry = mpn_addmul_1(sum + k, longPart, longSize, shortPart[k]);
      const auto rest = static_cast<mp_size_t>(width - k) - longSize;
      mpn_add_1(sum + k + longSize, sum + k + longSize, rest, carry);
    }
  };
  for (int i = 0; i < n; ++i) {
    std::fill(checkSums_.begin(), checkSums_.end(), 0);
    for (int j = 0; j < n; ++j) {
      add(a[Cells(i, stride) + static_cast<std::size_t>(j)].get_mpz_t(),
          numerators_[static_cast<std::size_t>(j)].get_mpz_t(), false);
    }
    add(b[static_cast<std::size_t>(i)].get_mpz_t(), denominator_.get_mpz_t(), true);
    if (mpn_cmp(positive, negative, static_cast<mp_size_t>(width)) != 0) return false;
  }
  return true;
}

LiftingOutcome PadicLifting::Solve(int n, std::span<const mpz_class> a, int stride,
                                   std::span<const mpz_class> b, std::uint64_t prime,
                                   LiftingBounds bounds, int steps) {
  const Modulus m(prime);
  std::size_t bitsA = 0;
  std::size_t bitsB = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      bitsA = std::max(bitsA, Bits(a[Cells(i, stride) + static_cast<std::size_t>(j)]));
    }
    bitsB = std::max(bitsB, Bits(b[static_cast<std::size_t>(i)]));
  }
  // A in words whose top one, signed, stays below 2^58. |r| stays below |B| + 2 n |A| and
  // r - A digit below that plus n |A| p, 2^(bits + 7 + 62): two words more than A's hold it.
  const std::size_t matrixWords =
      std::max((bitsA + 6 + 63) / 64, (std::max(bitsB, bitsA + 7) + 65 + 63) / 64 - 2);
  if (matrixWords + 2 > kMostWords) return LiftingOutcome::Failed;
  if (!Factor(m, n, a, stride)) return LiftingOutcome::ZeroDeterminant;
  if (steps == 0) {
    steps = static_cast<int>(
        std::ceil((bounds.numeratorBits + bounds.denominatorBits + 2) / DigitBits(prime)));
  }
  const std::size_t words = matrixWords + 2;
  // A in words for the portable update only.
  ToLanePieces(n, a, stride, bitsA);
  if (pieceCount_ == 0) wideA_.resize(Cells(n, n) * matrixWords);
  residual_.resize(static_cast<std::size_t>(n) * words);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; pieceCount_ == 0 && j < n; ++j) {
      ToWords(a[Cells(i, stride) + static_cast<std::size_t>(j)],
              std::span(wideA_.data() + (Cells(i, n) + static_cast<std::size_t>(j)) * matrixWords,
                        matrixWords));
    }
    ToWords(b[static_cast<std::size_t>(i)],
            std::span(residual_.data() + static_cast<std::size_t>(i) * words, words));
  }
  digits_.resize(Cells(steps, n));
  residues_.resize(static_cast<std::size_t>(n));
  forward_.resize(static_cast<std::size_t>(n));
  switch (matrixWords) {
    case 1:
      Lift<1>(m, n, steps);
      break;
    case 2:
      Lift<2>(m, n, steps);
      break;
    case 3:
      Lift<3>(m, n, steps);
      break;
    case 4:
      Lift<4>(m, n, steps);
      break;
    case 5:
      Lift<5>(m, n, steps);
      break;
    default:
      Lift<kMostWords - 2>(m, n, steps);
      break;
  }
  if (!Rebuild(n, prime, steps, bounds) || !Check(n, a, stride, b)) return LiftingOutcome::Failed;
  return LiftingOutcome::Solved;
}

}  // namespace gj
