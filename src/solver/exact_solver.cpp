#include "solver/exact_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "numeric/digit_word.h"
#include "numeric/real6_double.h"
#include "numeric/wide_integer.h"
#include "solver/gmp_words.h"

namespace gj {

namespace {

using modular::Modulus;

// The reader accepts no token of a scale below 10^-74 (its scaling divides by 10^36 and then
// by at most 10^38) and none of a magnitude of 2^127 or more, so a row cleared of its powers of
// ten holds integers below 2^127 x 10^74 < 2^373, with a norm below 2^376 in 21 columns: the
// tabled primes cover the Hadamard bound of every order up to 20.
constexpr int kWidestIntegerBits = 376;
// Primes tried by the lifting before the system goes to the eliminations modulo many primes:
// more than one only where the first divides det A.
constexpr std::size_t kLiftingPrimes = 3;
constexpr std::size_t kReconstructBatch = modular::kSummedValues;
// Every lane prime lies above 2^49 (the largest 160 primes below 2^50).
constexpr std::uint64_t kBelowEveryLanePrime = std::uint64_t{1} << modular::kLanePrimeBits;
constexpr std::uint64_t kDeterminantColumnSeed = 0x9e3779b97f4a7c15u;
static_assert(kMaxExactOrder * kWidestIntegerBits + 2 <=
              static_cast<int>(modular::kTabledPrimes) * modular::kPrimeBits);
static_assert(kMaxExactOrder * kWidestIntegerBits + 2 <=
              static_cast<int>(modular::kTabledLanePrimes) * modular::kLanePrimeBits);

// The decimal digits as an integer, up to 19 of them at a time.
void DigitsToInteger(std::string_view digits, mpz_class& out) {
  mpz_set_ui(out.get_mpz_t(), 0);
  while (!digits.empty()) {
    const std::size_t count = std::min(digits.size(), kWordDigits);
    const std::uint64_t word = DigitWord(digits.substr(0, count));
    mpz_mul_ui(out.get_mpz_t(), out.get_mpz_t(), kWordPowersOfTen[count]);
    mpz_add_ui(out.get_mpz_t(), out.get_mpz_t(), word);
    digits.remove_prefix(count);
  }
}

// A bit more than log2 of the Euclidean norm of a row of integers; minus infinity for a row of
// zeros. From each value's bit length b (|v| < 2^b): the norm is below 2^top x sqrt(sum of
// 4^(b - top)), the terms kept at 2^-60 or more and the sum raised for its roundings.
// The bits of |z|, 0 for 0, from its top limb.
double NormBits(std::span<const mpz_class> row) {
  constexpr int kSmallestTermBits = -30;
  constexpr double kRoundingMargin = 1e-9;
  long top = -1;
  for (const mpz_class& v : row) {
    if (sgn(v) != 0) top = std::max(top, BitLength(v));
  }
  if (top < 0) return -std::numeric_limits<double>::infinity();
  double sum = 0;
  for (const mpz_class& v : row) {
    if (sgn(v) == 0) continue;
    const long below = BitLength(v) - top;
    sum += PowerOfTwo(2 * static_cast<int>(std::max<long>(below, kSmallestTermBits)));
  }
  return static_cast<double>(top) + 0.5 * std::log2(sum * (1 + kRoundingMargin)) + kRoundingMargin;
}

// The residue of an integer in Montgomery form, from its 64-bit limbs; factors[k] is
// 2^(64 (k + 2)) mod p, which takes limb k to the Montgomery form of its place.
std::uint64_t Residue(const Modulus& m, const mpz_class& z,
                      std::span<const std::uint64_t> factors) {
  const mpz_srcptr source = z.get_mpz_t();
  const std::size_t size = mpz_size(source);
  const mp_limb_t* limbs = mpz_limbs_read(source);
  std::uint64_t residue = 0;
  for (std::size_t k = 0; k < size; ++k) {
    residue = m.Add(residue, m.Reduce(Uint128{limbs[k]} * factors[k]));
  }
  return sgn(z) < 0 ? m.Negate(residue) : residue;
}

// The cells of one elimination modulo a prime: rows of `width` residues.
struct ModularCells {
  std::span<std::uint64_t> cells;
  int width;
  std::uint64_t& operator()(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(column)];
  }
};

// Reduces the first n columns to upper triangular form, exchanging rows where a pivot is 0, and
// keeps each pivot's inverse. Gives the determinant (Montgomery form), or nothing when a column
// has no pivot left: the determinant is 0 modulo the prime.
std::optional<std::uint64_t> ForwardEliminate(const Modulus& m, int n, ModularCells at,
                                              std::span<std::uint64_t> pivotInverses) {
  std::uint64_t determinant = m.One();
  for (int j = 0; j < n; ++j) {
    int pivot = j;
    while (pivot < n && at(pivot, j) == 0) ++pivot;
    if (pivot == n) return std::nullopt;
    if (pivot != j) {
      for (int c = j; c < at.width; ++c) std::swap(at(pivot, c), at(j, c));
      determinant = m.Negate(determinant);
    }
    determinant = m.Multiply(determinant, at(j, j));
    const std::uint64_t inverse = m.Inverse(at(j, j));
    pivotInverses[static_cast<std::size_t>(j)] = inverse;
    for (int r = j + 1; r < n; ++r) {
      if (at(r, j) == 0) continue;
      const std::uint64_t factor = m.Multiply(at(r, j), inverse);
      for (int c = j + 1; c < at.width; ++c) {
        at(r, c) = m.Subtract(at(r, c), m.Multiply(factor, at(j, c)));
      }
    }
  }
  return determinant;
}

// Replaces each column after the first n by the solution of the triangular system for it.
void BackSubstitute(const Modulus& m, int n, ModularCells at,
                    std::span<const std::uint64_t> pivotInverses) {
  for (int c = n; c < at.width; ++c) {
    for (int i = n - 1; i >= 0; --i) {
      // Four products below 2^62 p stay below p 2^64: one reduction for four of them.
      std::uint64_t sum = at(i, c);
      int k = i + 1;
      for (; k + 4 <= n; k += 4) {
        const Uint128 t = Uint128{at(i, k)} * at(k, c) + Uint128{at(i, k + 1)} * at(k + 1, c) +
                          Uint128{at(i, k + 2)} * at(k + 2, c) +
                          Uint128{at(i, k + 3)} * at(k + 3, c);
        sum = m.Subtract(sum, m.Reduce(t));
      }
      for (; k < n; ++k) sum = m.Subtract(sum, m.Multiply(at(i, k), at(k, c)));
      at(i, c) = m.Multiply(sum, pivotInverses[static_cast<std::size_t>(i)]);
    }
  }
}

// Limb l of a sum of terms times rows of limbs (column: limb l of each row), plus the carry from
// limb l - 1: the limb, and the carry to limb l + 1.
struct ColumnSum {
  mp_limb_t limb;
  Uint128 carry;
};

// Any terms: the sum in three words.
ColumnSum WideColumnSum(std::span<const std::uint64_t> terms, const mp_limb_t* column,
                        Uint128 carry) {
  Uint128 sum = carry;
  std::uint64_t top = 0;
  for (std::size_t j = 0; j < terms.size(); ++j) {
    const Uint128 product = Uint128{terms[j]} * column[j];
    sum += product;
    top += sum < product ? 1 : 0;
  }
  return {static_cast<mp_limb_t>(sum), (sum >> 64) | (Uint128{top} << 64)};
}

constexpr double kTwoTo64 = 18446744073709551616.0;

// A residue of the lanes (0 .. p - 1, below 2^50) as a word, by the signed conversion, which
// needs no test of the top bit.
std::uint64_t ResidueWord(double residue) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(residue));
}

// A number of `size` limbs (size >= 1) over 2^(64 (size - 2)) from its top three limbs, in a
// double: off by less than 2^-64 and a relative 2^-51.
double TopLimbs(const mp_limb_t* limbs, std::size_t size) {
  if (size == 1) return static_cast<double>(limbs[0]) / kTwoTo64;
  double top =
      static_cast<double>(limbs[size - 1]) * kTwoTo64 + static_cast<double>(limbs[size - 2]);
  if (size >= 3) top += static_cast<double>(limbs[size - 3]) / kTwoTo64;
  return top;
}

std::size_t Cells(int rows, int columns) {
  return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
}

}  // namespace

const mpz_class& ExactSolver::PowerOfTen(int k) {
  if (powersOfTen_.empty()) powersOfTen_.emplace_back(1);
  while (powersOfTen_.size() <= static_cast<std::size_t>(k)) {
    powersOfTen_.emplace_back(powersOfTen_.back() * 10);
  }
  return powersOfTen_[static_cast<std::size_t>(k)];
}

void ExactSolver::ToIntegers(int n, std::span<const DecimalToken> values) {
  const int columns = n + 1;
  integers_.resize(Cells(n, columns));
  rowPowers_.assign(static_cast<std::size_t>(n), 0);
  largestLimbs_ = 1;
  for (int i = 0; i < n; ++i) {
    const auto value = [&](int c) -> const DecimalToken& {
      return values[c < n ? Cells(i, n) + static_cast<std::size_t>(c) : Cells(n, n) + i];
    };
    // The row times 10^-lowest: every exponent then 0 or more, the smallest one 0.
    int lowest = std::numeric_limits<int>::max();
    for (int c = 0; c < columns; ++c) {
      if (!value(c).IsZero()) lowest = std::min(lowest, static_cast<int>(value(c).exponent));
    }
    if (lowest == std::numeric_limits<int>::max()) lowest = 0;
    rowPowers_[static_cast<std::size_t>(i)] = -lowest;
    for (int c = 0; c < columns; ++c) {
      const DecimalToken& decimal = value(c);
      mpz_class& cell = integers_[Cells(i, columns) + static_cast<std::size_t>(c)];
      if (decimal.IsZero()) {
        mpz_set_ui(cell.get_mpz_t(), 0);
        continue;
      }
      const std::string_view digits = decimal.Digits();
      const int shift = decimal.exponent - lowest;
      if (digits.size() <= kWordDigits && shift <= static_cast<int>(kWordDigits)) {
        // Most values: a word of digits times a word power of ten, straight into two limbs.
        const std::uint64_t word = DigitWord(digits);
        const Uint128 product = Uint128{word} * kWordPowersOfTen[static_cast<std::size_t>(shift)];
        mp_limb_t* limbs = mpz_limbs_write(cell.get_mpz_t(), 2);
        limbs[0] = static_cast<mp_limb_t>(product);
        limbs[1] = static_cast<mp_limb_t>(product >> 64);
        mpz_limbs_finish(cell.get_mpz_t(), limbs[1] != 0 ? 2 : 1);
      } else {
        DigitsToInteger(digits, cell);
        if (shift != 0) mpz_mul(cell.get_mpz_t(), cell.get_mpz_t(), PowerOfTen(shift).get_mpz_t());
      }
      if (decimal.negative) mpz_neg(cell.get_mpz_t(), cell.get_mpz_t());
      largestLimbs_ = std::max(largestLimbs_, mpz_size(cell.get_mpz_t()));
    }
  }
}

ExactSolver::Bounds ExactSolver::HadamardBounds(int n) const {
  const auto columns = static_cast<std::size_t>(n + 1);
  Bounds bounds;
  for (int i = 0; i < n; ++i) {
    const std::span<const mpz_class> row(integers_.data() + Cells(i, n + 1), columns);
    const double rowBits = NormBits(row.first(columns - 1));
    if (std::isinf(rowBits)) bounds.zeroRow = true;
    bounds.determinantBits += rowBits;
    bounds.systemBits += NormBits(row);
  }
  return bounds;
}

std::uint64_t ExactSolver::Prime(std::size_t index) {
  if (primes_.empty()) primes_.assign(modular::kPrimes.begin(), modular::kPrimes.end());
  while (primes_.size() <= index) primes_.push_back(modular::PrimeBelow(primes_.back()));
  return primes_[index];
}

std::uint64_t ExactSolver::LanePrime(std::size_t index) {
  if (lanePrimes_.empty()) {
    lanePrimes_.assign(modular::kLanePrimes.begin(), modular::kLanePrimes.end());
  }
  while (lanePrimes_.size() <= index) {
    lanePrimes_.push_back(modular::PrimeBelow(lanePrimes_.back()));
  }
  return lanePrimes_[index];
}

// factors[k] = 2^(64 (k + 2)) mod p, for Residue.
void ExactSolver::SetLimbFactors(const Modulus& m) {
  limbFactors_.resize(largestLimbs_);
  limbFactors_[0] = m.RSquared();
  for (std::size_t k = 1; k < largestLimbs_; ++k) {
    limbFactors_[k] = m.Multiply(limbFactors_[k - 1], m.RSquared());
  }
}

// Forward elimination with row exchanges on [A | B | I] (as far as asked for) modulo the prime,
// then back substitution of the columns after A. False when the determinant is 0 modulo the
// prime; otherwise the residues of the determinant and of the numerators are kept.
bool ExactSolver::EliminateModulo(std::uint64_t prime, int n, ExactRequest request) {
  const Modulus m(prime);
  const int identityColumn = n + (request.solution ? 1 : 0);
  const int width = identityColumn + (request.inverse ? n : 0);
  cells_.assign(Cells(n, width), 0);
  const ModularCells at{cells_, width};
  SetLimbFactors(m);
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < identityColumn; ++c) {
      at(i, c) = Residue(m, integers_[Cells(i, n + 1) + static_cast<std::size_t>(c)], limbFactors_);
    }
    if (request.inverse) at(i, identityColumn + i) = m.One();
  }

  pivotInverses_.resize(static_cast<std::size_t>(n));
  const std::optional<std::uint64_t> determinant = ForwardEliminate(m, n, at, pivotInverses_);
  if (!determinant) return false;
  BackSubstitute(m, n, at, pivotInverses_);

  // The plain determinant times a Montgomery form is a plain product.
  const std::uint64_t plainDeterminant = m.FromMontgomery(*determinant);
  residues_.push_back(plainDeterminant);
  if (request.solution) {
    for (int i = 0; i < n; ++i) residues_.push_back(m.Multiply(plainDeterminant, at(i, n)));
  }
  if (request.inverse) {
    for (int i = 0; i < n; ++i) {
      for (int c = identityColumn; c < width; ++c) {
        residues_.push_back(m.Multiply(plainDeterminant, at(i, c)));
      }
    }
  }
  AddGoodPrime(m);
  return true;
}

// The same for `count` lane primes from firstIndex at once (a multiple of kLanes, at most
// kLanes x kMaxLaneGroups), where the lanes can: false where one of them needs a pivot of its
// own (the primes are then taken in single groups, or alone).
bool ExactSolver::EliminateInLanes(std::size_t firstIndex, std::size_t count, int n,
                                   ExactRequest request) {
  const int identityColumn = n + (request.solution ? 1 : 0);
  const int width = identityColumn + (request.inverse ? n : 0);
  std::array<std::uint64_t, modular::kLanes * modular::kMaxLaneGroups> primeTable{};
  const std::span<std::uint64_t> primes = std::span(primeTable).first(count);
  for (std::size_t k = 0; k < count; ++k) primes[k] = LanePrime(firstIndex + k);
  laneCells_.resize(Cells(n, width) * count);
  const auto cell = [&](int row, int column, std::size_t lane) -> double& {
    return laneCells_[(Cells(row, width) + static_cast<std::size_t>(column)) * count + lane];
  };
  laneModuli_.clear();
  laneFactors_.clear();
  for (const std::uint64_t prime : primes) {
    laneModuli_.emplace_back(prime);
    SetLimbFactors(laneModuli_.back());
    laneFactors_.insert(laneFactors_.end(), limbFactors_.begin(), limbFactors_.end());
  }
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < identityColumn; ++c) {
      const mpz_class& z = integers_[Cells(i, n + 1) + static_cast<std::size_t>(c)];
      double* residues = &cell(i, c, 0);
      const std::uint64_t low = mpz_getlimbn(z.get_mpz_t(), 0);
      if (mpz_size(z.get_mpz_t()) <= 1 && low < kBelowEveryLanePrime) {
        // Most integers: below every lane prime, so the residue is the integer or p minus it.
        for (std::size_t k = 0; k < count; ++k) {
          residues[k] = static_cast<double>(sgn(z) < 0 ? primes[k] - low : low);
        }
        continue;
      }
      for (std::size_t k = 0; k < count; ++k) {
        const std::span<const std::uint64_t> factors(laneFactors_.data() + k * largestLimbs_,
                                                     largestLimbs_);
        const Modulus& m = laneModuli_[k];
        residues[k] = static_cast<double>(m.FromMontgomery(Residue(m, z, factors)));
      }
    }
    for (int c = identityColumn; c < width; ++c) {
      for (std::size_t k = 0; k < count; ++k) cell(i, c, k) = c == identityColumn + i ? 1.0 : 0.0;
    }
  }
  std::array<std::uint64_t, modular::kLanes * modular::kMaxLaneGroups> determinantTable{};
  const std::span<std::uint64_t> determinants = std::span(determinantTable).first(count);
  if (!modular::EliminateInLanes(primes, n, width, laneCells_, determinants)) return false;
  // Per prime: det, then x, then the inverse row by row, as EliminateModulo keeps them.
  const std::size_t start = residues_.size();
  residues_.resize(start + count * valueCount_);
  const std::size_t inverseStart = request.solution ? static_cast<std::size_t>(n) + 1 : 1;
  for (std::size_t k = 0; k < count; ++k) {
    std::uint64_t* out = residues_.data() + start + k * valueCount_;
    out[0] = determinants[k];
    for (int i = 0; i < n; ++i) {
      if (request.solution) out[1 + static_cast<std::size_t>(i)] = ResidueWord(cell(i, n, k));
      if (!request.inverse) continue;
      const double* from = &cell(i, identityColumn, k);
      std::uint64_t* to = out + inverseStart + Cells(i, n);
      for (int c = 0; c < n; ++c) to[c] = ResidueWord(from[static_cast<std::size_t>(c) * count]);
    }
    AddGoodPrime(laneModuli_[k]);
  }
  return true;
}

// Keeps a prime whose determinant residue is not 0, and the product M of all of them.
void ExactSolver::AddGoodPrime(const Modulus& m) {
  goodPrimes_.push_back(m);
  mpz_mul_ui(modulus_.get_mpz_t(), modulus_.get_mpz_t(), m.Prime());
}

// Once the primes are known: M and M/2 as limbs, and for each prime p the limbs of M/p, the
// inverse of M/p modulo p (Montgomery form), 1 / M's top limbs in a double; the
// limbs of every M/p column by column, limb l of each M/p after each other, and
// so their 32-bit digits.
void ExactSolver::PrepareReconstruction() {
  halfModulus_ = modulus_ >> 1;
  const std::size_t size = mpz_size(modulus_.get_mpz_t());
  modulusLimbs_.assign(size, 0);
  halfLimbs_.assign(size, 0);
  for (std::size_t k = 0; k < size; ++k) {
    modulusLimbs_[k] = mpz_getlimbn(modulus_.get_mpz_t(), static_cast<mp_size_t>(k));
    halfLimbs_[k] = mpz_getlimbn(halfModulus_.get_mpz_t(), static_cast<mp_size_t>(k));
  }
  const std::size_t count = goodPrimes_.size();
  cofactorLimbs_.assign(count * size, 0);
  cofactorDigits_.assign(2 * count * size, 0);
  cofactorInverses_.resize(count);
  modulusTopReciprocal_ = kTwoTo64 / TopLimbs(modulusLimbs_.data(), size);
  for (std::size_t j = 0; j < count; ++j) {
    const Modulus& m = goodPrimes_[j];
    mpz_divexact_ui(scratch_.get_mpz_t(), modulus_.get_mpz_t(), m.Prime());
    const mp_limb_t* limbs = mpz_limbs_read(scratch_.get_mpz_t());
    for (std::size_t l = 0; l < mpz_size(scratch_.get_mpz_t()); ++l) {
      cofactorLimbs_[l * count + j] = limbs[l];
      cofactorDigits_[2 * l * count + j] = static_cast<std::uint32_t>(limbs[l]);
      cofactorDigits_[(2 * l + 1) * count + j] = static_cast<std::uint32_t>(limbs[l] >> 32);
    }
    const std::uint64_t residue = mpz_fdiv_ui(scratch_.get_mpz_t(), m.Prime());
    cofactorInverses_[j] = m.ToMontgomery(m.InversePlain(residue));
  }
}

// The integer of the residues numbered `value`, in -M/2 .. M/2 for M the product of the primes,
// times `factor`.
void ExactSolver::Reconstruct(std::size_t value, mpz_class& out, std::uint64_t factor) {
  mpz_class* const outs[] = {&out};
  ReconstructBatch(value, outs, {&factor, 1});
}

// The values numbered first, first + 1, ... into outs, each times its factor, by the Chinese
// remainder theorem summed straight into the result's limbs: with t_j = r_j (M/p_j)^-1 mod p_j,
// the sum s of t_j M/p_j is the value modulo M and below (number of primes) M; q, s/M from the
// top limbs of both in doubles, rounded to the nearest integer, is s/M rounded but for the
// doubles' error (far below 1/2), so s - q M lies within -M .. M and one comparison with M/2
// centres it.
void ExactSolver::ReconstructBatch(std::size_t first, std::span<mpz_class* const> outs,
                                   std::span<const std::uint64_t> factors) {
  const std::size_t count = goodPrimes_.size();
  // SolveByPrimes keeps at least one prime; without one there is nothing to rebuild from.
  if (count == 0) {
    for (mpz_class* out : outs) mpz_set_ui(out->get_mpz_t(), 0);
    return;
  }
  const std::size_t size = modulusLimbs_.size();
  const auto limbCount = static_cast<mp_size_t>(size);
  // Terms below 2^50, few enough: four values' sums at once in the lanes' kernel.
  const bool summable =
      goodPrimes_.back().Prime() < modular::kLanePrimeLimit && count <= modular::kMaxSummedTerms;
  terms_.assign(count * kReconstructBatch, 0);
  for (std::size_t j = 0; j < count; ++j) {
    const Modulus& m = goodPrimes_[j];
    const std::uint64_t* residues = residues_.data() + j * valueCount_ + first;
    for (std::size_t b = 0; b < outs.size(); ++b) {
      terms_[j * kReconstructBatch + b] = m.Multiply(residues[b], cofactorInverses_[j]);
    }
  }
  if (summable) {
    sums_.resize(kReconstructBatch * (size + 1));
    modular::SumRows(kernel_, terms_, cofactorDigits_, 2 * size, sums_);
  }
  for (std::size_t b = 0; b < outs.size(); ++b) {
    // size + 1 limbs for the sum, and after it for the factor's carry.
    mp_limb_t* const to = mpz_limbs_write(outs[b]->get_mpz_t(), limbCount + 1);
    if (summable) {
      std::copy_n(sums_.data() + b * (size + 1), size + 1, to);
    } else {
      valueTerms_.resize(count);
      for (std::size_t j = 0; j < count; ++j) valueTerms_[j] = terms_[j * kReconstructBatch + b];
      Uint128 carry = 0;
      for (std::size_t l = 0; l < size; ++l) {
        const ColumnSum sum = WideColumnSum(valueTerms_, cofactorLimbs_.data() + l * count, carry);
        to[l] = sum.limb;
        carry = sum.carry;
      }
      to[size] = static_cast<mp_limb_t>(carry);
    }
    const auto q = static_cast<mp_limb_t>(TopLimbs(to, size + 1) * modulusTopReciprocal_ + 0.5);
    to[size] -= mpn_submul_1(to, modulusLimbs_.data(), limbCount, q);
    bool negative = (to[size] >> (GMP_NUMB_BITS - 1)) != 0;
    if (negative) mpn_neg(to, to, limbCount + 1);
    if (mpn_cmp(to, halfLimbs_.data(), limbCount) > 0) {
      mpn_sub_n(to, modulusLimbs_.data(), to, limbCount);
      negative = !negative;
    }
    mp_size_t written = limbCount;
    if (factors[b] != 1) to[written++] = mpn_mul_1(to, to, limbCount, factors[b]);
    mpz_limbs_finish(outs[b]->get_mpz_t(), negative ? -written : written);
  }
}

// Fraction-free elimination with row exchanges over the integers of [A | B]: every division is
// exact, and the pivots found in A's columns are the rank of A, with the one of B's column that
// of [A | B].
void ExactSolver::Ranks(int n, ExactSolution& solution) {
  const int columns = n + 1;
  echelon_.resize(integers_.size());
  for (std::size_t k = 0; k < integers_.size(); ++k) echelon_[k] = integers_[k];
  const auto at = [&](int row, int column) -> mpz_class& {
    return echelon_[Cells(row, columns) + static_cast<std::size_t>(column)];
  };
  int rank = 0;
  int rankOfA = 0;
  const mpz_class* previous = nullptr;  // the last pivot: 1 before the first
  for (int c = 0; c < columns && rank < n; ++c) {
    int pivot = rank;
    while (pivot < n && sgn(at(pivot, c)) == 0) ++pivot;
    if (pivot == n) continue;
    for (int k = c; k < columns; ++k) mpz_swap(at(pivot, k).get_mpz_t(), at(rank, k).get_mpz_t());
    for (int r = rank + 1; r < n; ++r) {
      for (int k = c + 1; k < columns; ++k) {
        mpz_class& cell = at(r, k);
        mpz_mul(cell.get_mpz_t(), cell.get_mpz_t(), at(rank, c).get_mpz_t());
        mpz_submul(cell.get_mpz_t(), at(r, c).get_mpz_t(), at(rank, k).get_mpz_t());
        if (previous != nullptr) {
          mpz_divexact(cell.get_mpz_t(), cell.get_mpz_t(), previous->get_mpz_t());
        }
      }
      mpz_set_ui(at(r, c).get_mpz_t(), 0);
    }
    previous = &at(rank, c);
    ++rank;
    if (c < n) rankOfA = rank;
  }
  solution.rank = rankOfA;
  solution.augmentedRank = rank;
  if (rankOfA < n) solution.outcome = ExactOutcome::Singular;
}

void ExactSolver::SetDeterminant(ExactSolution& solution) {
  // det A = det of the integer system / 10^(sum of the row powers).
  int rowPowerSum = 0;
  for (int power : rowPowers_) rowPowerSum += power;
  mpq_class& q = solution.determinant;
  mpz_set(q.get_num_mpz_t(), determinant_.get_mpz_t());
  mpz_set_ui(q.get_den_mpz_t(), 1);
  ScaleByPowerOfTen(q, -rowPowerSum);
}

// The factors that the denominator (> 0) shares with any of the numerators: a prime that divides
// the denominator and one numerator divides their product, so one gcd of that product (modulo the
// denominator) with the denominator finds them all. Where it is 1, as it mostly is, no fraction
// needs a gcd of its own.
void ExactSolver::FindSharedFactors(std::span<const mpz_class> numerators,
                                    const mpz_class& denominator) {
  // Reduced once the product is four denominators long: a division's fixed cost outweighs the
  // longer quotient.
  constexpr std::size_t kFactorsPerReduction = 4;
  const std::size_t reduceAbove = kFactorsPerReduction * mpz_size(denominator.get_mpz_t());
  mpz_ptr product = productOfNumerators_.get_mpz_t();
  mpz_set_ui(product, 1);
  for (const mpz_class& y : numerators) {
    if (sgn(y) == 0) continue;
    mpz_mul(product, product, y.get_mpz_t());
    if (mpz_size(product) > reduceAbove) mpz_tdiv_r(product, product, denominator.get_mpz_t());
  }
  mpz_gcd(sharedFactors_.get_mpz_t(), productOfNumerators_.get_mpz_t(), denominator.get_mpz_t());
}

// numerators[k] / denominator in lowest terms, once FindSharedFactors has seen the same ones.
void ExactSolver::LowestTerms(std::span<const mpz_class> numerators, const mpz_class& denominator,
                              std::span<mpq_class> out) {
  const bool coprime = sharedFactors_ == 1;
  for (std::size_t k = 0; k < numerators.size(); ++k) {
    const mpz_class& y = numerators[k];
    mpz_ptr num = out[k].get_num_mpz_t();
    mpz_ptr den = out[k].get_den_mpz_t();
    if (sgn(y) == 0) {
      mpz_set_ui(num, 0);
      mpz_set_ui(den, 1);
      continue;
    }
    if (coprime) {
      mpz_set(num, y.get_mpz_t());
      mpz_set(den, denominator.get_mpz_t());
      continue;
    }
    // gcd(y, denominator) divides the shared factors.
    mpz_gcd(common_.get_mpz_t(), y.get_mpz_t(), sharedFactors_.get_mpz_t());
    mpz_divexact(num, y.get_mpz_t(), common_.get_mpz_t());
    mpz_divexact(den, denominator.get_mpz_t(), common_.get_mpz_t());
  }
}

// The values first .. first + count - 1 into out(0) .. out(count - 1), a batch at a time.
template <typename Out>
void ExactSolver::ReconstructEach(std::size_t first, std::size_t count, Out out) {
  std::array<mpz_class*, kReconstructBatch> outs{};
  std::array<std::uint64_t, kReconstructBatch> ones{};
  ones.fill(1);
  for (std::size_t at = 0; at < count; at += kReconstructBatch) {
    const std::size_t batch = std::min(kReconstructBatch, count - at);
    for (std::size_t b = 0; b < batch; ++b) outs[b] = &out(at + b);
    ReconstructBatch(first + at, std::span(outs).first(batch), std::span(ones).first(batch));
  }
}

void ExactSolver::Results(int n, ExactRequest request, ExactSolution& solution) {
  solution.outcome = ExactOutcome::Regular;
  solution.rank = n;
  solution.augmentedRank = n;
  Reconstruct(0, determinant_);
  SetDeterminant(solution);
  denominator_ = abs(determinant_);
  const bool negative = sgn(determinant_) < 0;
  std::size_t value = 1;
  if (request.solution && !request.lowestTerms) {
    solution.solution.resize(static_cast<std::size_t>(n));
    ReconstructEach(value, solution.solution.size(),
                    [&](std::size_t k) -> mpz_class& { return solution.solution[k].get_num(); });
    value += solution.solution.size();
    for (mpq_class& x : solution.solution) {
      if (negative) mpz_neg(x.get_num_mpz_t(), x.get_num_mpz_t());
      mpz_set(x.get_den_mpz_t(), denominator_.get_mpz_t());
    }
  } else if (request.solution) {
    numerators_.resize(static_cast<std::size_t>(n));
    ReconstructEach(value, numerators_.size(),
                    [&](std::size_t k) -> mpz_class& { return numerators_[k]; });
    value += numerators_.size();
    // The sign of det goes to the numerators.
    denominator_ = abs(determinant_);
    if (sgn(determinant_) < 0) {
      for (mpz_class& y : numerators_) mpz_neg(y.get_mpz_t(), y.get_mpz_t());
    }
    solution.solution.resize(static_cast<std::size_t>(n));
    FindSharedFactors(numerators_, denominator_);
    LowestTerms(numerators_, denominator_, solution.solution);
  }
  if (!request.inverse) return;
  solution.inverse.resize(Cells(n, n));
  if (!request.lowestTerms) {
    InverseOverDeterminant(n, value, solution);
    return;
  }
  // The inverse of A is the integer system's inverse with column j times 10^(row power j).
  // The adjugate's entries over |det|, the sign of det in the numerators; every entry over
  // the same denominator, so that one gcd finds the factors they share with it.
  numerators_.resize(Cells(n, n));
  ReconstructEach(value, numerators_.size(),
                  [&](std::size_t k) -> mpz_class& { return numerators_[k]; });
  for (mpz_class& y : numerators_) {
    if (negative) mpz_neg(y.get_mpz_t(), y.get_mpz_t());
  }
  FindSharedFactors(numerators_, denominator_);
  LowestTerms(numerators_, denominator_, solution.inverse);
  for (int j = 0; j < n; ++j) {
    const int power = rowPowers_[static_cast<std::size_t>(j)];
    if (power == 0) continue;
    for (int i = 0; i < n; ++i) {
      ScaleByPowerOfTen(solution.inverse[Cells(i, n) + static_cast<std::size_t>(j)], power);
    }
  }
}

// The inverse of A as the integer system's adjugate over |det|, the sign of det in the
// numerators, column j times 10^(row power j): in the numerator, by a word where it fits, or in
// the denominator for a negative power.
void ExactSolver::InverseOverDeterminant(int n, std::size_t firstValue, ExactSolution& solution) {
  const bool negative = sgn(determinant_) < 0;
  const auto size = static_cast<std::size_t>(n);
  std::array<mpz_class*, kReconstructBatch> outs{};
  std::array<std::uint64_t, kReconstructBatch> factors{};
  for (std::size_t at = 0; at < size * size; at += kReconstructBatch) {
    const std::size_t batch = std::min(kReconstructBatch, size * size - at);
    for (std::size_t b = 0; b < batch; ++b) {
      const int power = rowPowers_[(at + b) % size];
      const bool wordPower = power > 0 && power <= static_cast<int>(kWordDigits);
      outs[b] = &solution.inverse[at + b].get_num();
      factors[b] = wordPower ? kWordPowersOfTen[static_cast<std::size_t>(power)] : 1;
    }
    ReconstructBatch(firstValue + at, std::span(outs).first(batch),
                     std::span(factors).first(batch));
    for (std::size_t b = 0; b < batch; ++b) {
      const int power = rowPowers_[(at + b) % size];
      mpz_ptr num = solution.inverse[at + b].get_num_mpz_t();
      mpz_ptr den = solution.inverse[at + b].get_den_mpz_t();
      if (negative) mpz_neg(num, num);
      if (power > static_cast<int>(kWordDigits)) mpz_mul(num, num, PowerOfTen(power).get_mpz_t());
      if (power < 0) {
        mpz_mul(den, denominator_.get_mpz_t(), PowerOfTen(-power).get_mpz_t());
      } else {
        mpz_set(den, denominator_.get_mpz_t());
      }
    }
  }
}

// The multiplicity of 2 and of 5 in z (not 0), each at most `limit`.
std::pair<int, int> ExactSolver::TwosAndFives(const mpz_class& z, int limit) {
  const auto twos = static_cast<int>(
      std::min<mp_bitcnt_t>(mpz_scan1(z.get_mpz_t(), 0), static_cast<mp_bitcnt_t>(limit)));
  int fives = 0;
  if (mpz_divisible_ui_p(z.get_mpz_t(), 5) != 0) {
    mpz_set_ui(scratch_.get_mpz_t(), 5);
    fives = static_cast<int>(
        std::min<mp_bitcnt_t>(mpz_remove(removed_.get_mpz_t(), z.get_mpz_t(), scratch_.get_mpz_t()),
                              static_cast<mp_bitcnt_t>(limit)));
  }
  return {twos, fives};
}

// q x 10^power in lowest terms, q in lowest terms: only factors 2 and 5 can cancel.
void ExactSolver::ScaleByPowerOfTen(mpq_class& q, int power) {
  if (power == 0 || sgn(q) == 0) return;
  mpz_ptr num = q.get_num_mpz_t();
  mpz_ptr den = q.get_den_mpz_t();
  const int magnitude = power < 0 ? -power : power;
  // Cancel against the denominator when multiplying, against the numerator when dividing.
  mpz_class& against = power > 0 ? q.get_den() : q.get_num();
  const auto [twos, fives] = TwosAndFives(against, magnitude);
  mpz_ptr up = power > 0 ? num : den;
  mpz_ptr down = power > 0 ? den : num;
  mpz_mul(up, up, PowerOfTen(magnitude).get_mpz_t());
  mpz_tdiv_q_2exp(up, up, static_cast<mp_bitcnt_t>(twos));
  mpz_tdiv_q_2exp(down, down, static_cast<mp_bitcnt_t>(twos));
  if (fives > 0) {
    mpz_ui_pow_ui(scratch_.get_mpz_t(), 5, static_cast<unsigned long>(fives));
    mpz_divexact(up, up, scratch_.get_mpz_t());
    mpz_divexact(down, down, scratch_.get_mpz_t());
  }
}

void ExactSolver::SolveByPrimes(int n, ExactRequest request, const Bounds& bounds,
                                ExactSolution& solution) {
  // Every value to rebuild lies within +-2^bits, so the primes' product must pass 2^(bits + 1):
  // then the residues give each value itself, which proves the rebuilt integers without a check.
  const double bits = request.solution ? bounds.systemBits : bounds.determinantBits;
  const double needed = bits + 2;
  valueCount_ = 1 + (request.solution ? static_cast<std::size_t>(n) : 0) +
                (request.inverse ? Cells(n, n) : 0);
  goodPrimes_.clear();
  residues_.clear();
  modulus_ = 1;
  bool knownRegular = false;
  const bool lanes = kernel_ == modular::LaneKernel::Avx2Fma;
  constexpr std::size_t kLanes = modular::kLanes;
  const auto primesLeft = [&] {
    const double bitsLeft =
        needed - static_cast<double>(goodPrimes_.size()) * modular::kLanePrimeBits;
    return bitsLeft <= 0 ? std::size_t{goodPrimes_.empty() ? 1u : 0u}
                         : static_cast<std::size_t>(std::ceil(bitsLeft / modular::kLanePrimeBits));
  };
  std::size_t index = 0;
  for (std::size_t left = primesLeft(); left > 0; left = primesLeft()) {
    if (lanes) {
      // As many groups of lanes as the primes still needed fill, up to kMaxLaneGroups.
      const std::size_t groups =
          std::min<std::size_t>((left + kLanes - 1) / kLanes, modular::kMaxLaneGroups);
      if (EliminateInLanes(index, groups * kLanes, n, request)) {
        index += groups * kLanes;
        continue;
      }
      if (groups > 1 && EliminateInLanes(index, kLanes, n, request)) {
        index += kLanes;
        continue;
      }
    }
    const std::size_t end = index + (lanes ? kLanes : 1);
    for (; index < end; ++index) {
      if (EliminateModulo(LanePrime(index), n, request) || knownRegular) continue;
      // Zero modulo this prime: the integers decide whether it only divides the determinant.
      Ranks(n, solution);
      if (solution.outcome == ExactOutcome::Singular) return;
      knownRegular = true;
    }
  }
  PrepareReconstruction();
  Results(n, request, solution);
}

// det A = d k for d the common denominator of x in lowest terms, which divides det A; k modulo
// primes from det A modulo each, rebuilt within the bound that Hadamard's leaves for it: one
// prime, the lifting's, for almost every system.
void ExactSolver::DeterminantFromDenominator(int n, std::uint64_t prime, const Bounds& bounds) {
  const auto denominatorBits =
      static_cast<double>(mpz_sizeinbase(reducedDenominator_.get_mpz_t(), 2)) - 1;
  const double needed = bounds.determinantBits - denominatorBits + 2;
  const auto cofactor = [&](const Modulus& m, std::uint64_t determinant) {
    const std::uint64_t p = m.Prime();
    return modular::MultiplyMod(determinant,
                                m.InversePlain(mpz_fdiv_ui(reducedDenominator_.get_mpz_t(), p)), p);
  };
  if (needed <= modular::kPrimeBits) {
    const Modulus m(prime);
    const std::uint64_t k = cofactor(m, lifting_.DeterminantResidue());
    if (k > prime / 2) {
      mpz_mul_ui(determinant_.get_mpz_t(), reducedDenominator_.get_mpz_t(), prime - k);
      mpz_neg(determinant_.get_mpz_t(), determinant_.get_mpz_t());
    } else {
      mpz_mul_ui(determinant_.get_mpz_t(), reducedDenominator_.get_mpz_t(), k);
    }
    return;
  }
  // The determinant alone modulo as many primes as k needs; a prime that divides det A is left
  // out, since d does not vanish modulo the others.
  valueCount_ = 1;
  goodPrimes_.clear();
  residues_.clear();
  modulus_ = 1;
  for (std::size_t index = 0;
       goodPrimes_.empty() ||
       static_cast<double>(goodPrimes_.size()) * modular::kPrimeBits < needed;
       ++index) {
    if (!EliminateModulo(Prime(index), n, ExactRequest{false, false})) continue;
    residues_.back() = cofactor(goodPrimes_.back(), residues_.back());
  }
  PrepareReconstruction();
  Reconstruct(0, numerator_);
  determinant_ = reducedDenominator_ * numerator_;
}

ExactSolver::Path ExactSolver::SolveByLifting(int n, ExactRequest request, const Bounds& bounds,
                                              ExactSolution& solution) {
  const int columns = n + 1;
  rightSide_.resize(static_cast<std::size_t>(n));
  LiftingBounds liftingBounds{bounds.systemBits, bounds.determinantBits};
  if (request.solution) {
    for (int i = 0; i < n; ++i) {
      rightSide_[static_cast<std::size_t>(i)] = integers_[Cells(i, columns) + Cells(1, n)];
    }
  } else {
    // For the determinant alone, a fixed column whose x has det A's largest invariant factor as
    // denominator for almost every A. Each row's norm grows by at most one bit over 2^16.
    std::uint64_t state = kDeterminantColumnSeed;
    liftingBounds.numeratorBits = 0;
    for (int i = 0; i < n; ++i) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      rightSide_[static_cast<std::size_t>(i)] = static_cast<unsigned long>(1 + (state >> 48));
      const std::span<const mpz_class> row(integers_.data() + Cells(i, columns),
                                           static_cast<std::size_t>(n));
      liftingBounds.numeratorBits += std::max(NormBits(row), 16.0) + 1;
    }
  }
  bool rankKnown = false;
  for (std::size_t index = 0; index < kLiftingPrimes; ++index) {
    const std::uint64_t prime = Prime(index);
    const LiftingOutcome outcome =
        lifting_.Solve(n, integers_, columns, rightSide_, prime, liftingBounds);
    if (outcome == LiftingOutcome::Failed) return Path::Other;
    if (outcome == LiftingOutcome::ZeroDeterminant) {
      if (rankKnown) continue;
      Ranks(n, solution);
      if (solution.outcome == ExactOutcome::Singular) return Path::Singular;
      rankKnown = true;
      continue;
    }
    // x = y / d; d cleared of the factors that every y shares with it is the common denominator
    // of x in lowest terms.
    const mpz_class& denominator = lifting_.Denominator();
    const std::span<const mpz_class> numerators = lifting_.Numerators();
    solution.outcome = ExactOutcome::Regular;
    solution.rank = n;
    solution.augmentedRank = n;
    if (request.solution && !request.lowestTerms && !request.determinant) {
      solution.solution.resize(static_cast<std::size_t>(n));
      for (std::size_t k = 0; k < numerators.size(); ++k) {
        mpz_set(solution.solution[k].get_num_mpz_t(), numerators[k].get_mpz_t());
        mpz_set(solution.solution[k].get_den_mpz_t(), denominator.get_mpz_t());
      }
      return Path::Answered;
    }
    // Every common factor of d and all y divides the factors that d shares with their product.
    FindSharedFactors(numerators, denominator);
    common_ = sharedFactors_;
    for (const mpz_class& y : numerators) {
      if (common_ == 1) break;
      mpz_gcd(common_.get_mpz_t(), common_.get_mpz_t(), y.get_mpz_t());
    }
    const bool cleared = common_ != 1;
    mpz_divexact(reducedDenominator_.get_mpz_t(), denominator.get_mpz_t(), common_.get_mpz_t());
    DeterminantFromDenominator(n, prime, bounds);
    SetDeterminant(solution);
    if (request.solution) {
      reducedNumerators_.resize(static_cast<std::size_t>(n));
      for (std::size_t k = 0; k < numerators.size(); ++k) {
        mpz_divexact(reducedNumerators_[k].get_mpz_t(), numerators[k].get_mpz_t(),
                     common_.get_mpz_t());
      }
      solution.solution.resize(static_cast<std::size_t>(n));
      if (cleared) FindSharedFactors(reducedNumerators_, reducedDenominator_);
      LowestTerms(reducedNumerators_, reducedDenominator_, solution.solution);
    }
    return Path::Answered;
  }
  return Path::Other;
}

ExactSolution ExactSolver::Solve(int n, std::span<const DecimalToken> values,
                                 ExactRequest request) {
  ExactSolution solution;
  if (n < 1 || n > kMaxExactOrder || values.size() != Cells(n, n) + static_cast<std::size_t>(n)) {
    return solution;
  }
  ToIntegers(n, values);
  const Bounds bounds = HadamardBounds(n);
  if (bounds.zeroRow) {
    Ranks(n, solution);
    return solution;
  }
  if (!request.inverse && SolveByLifting(n, request, bounds, solution) != Path::Other) {
    return solution;
  }
  SolveByPrimes(n, request, bounds, solution);
  return solution;
}

std::optional<InverseBall> ExactSolver::BallOfInverseOf(int n,
                                                        std::span<const DecimalToken> values) {
  if (n < 1 || n > kMaxExactOrder || values.size() != Cells(n, n) + static_cast<std::size_t>(n)) {
    return std::nullopt;
  }
  ToIntegers(n, values);
  return BallOfInverse(n, n + 1, integers_, rowPowers_);
}

ExactSolution SolveExactly(int n, std::span<const DecimalToken> values, ExactRequest request) {
  ExactSolver solver;
  return solver.Solve(n, values, request);
}

}  // namespace gj
