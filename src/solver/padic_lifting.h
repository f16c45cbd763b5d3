#pragma once
// Solving a regular integer system A x = B by p-adic lifting (Dixon): A is factored once modulo
// one prime p; each step then solves for the next p-adic digit of x with the factors (n^2 products
// modulo p) and replaces the residual r by (r - A digit) / p, an exact division in a few words per
// value. After k steps x is known modulo p^k; rational reconstruction gives the common
// denominator d and the numerators y, and A y = d B is checked over the integers before the
// answer is given, so that a wrong reconstruction can never pass.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "solver/modular_arithmetic.h"
#include "solver/rational_reconstruction.h"

namespace gj {

enum class LiftingOutcome : std::uint8_t {
  Solved,           // A y = d B holds over the integers
  ZeroDeterminant,  // det A = 0 modulo the prime: singular, or the prime divides det A
  Failed,           // the integers are too wide for the kernel, or the reconstruction or the check
                    // failed: the caller takes another path
};

// log2 of bounds of |y| (Cramer's numerators) and of d (|det A|).
// How the residual's update runs: word by word, or four rows at a time in 256-bit registers of
// the integer matrix in 28-bit pieces (x86-64 processors with AVX2). Both give the same bits.
enum class LiftingKernel : std::uint8_t { Portable, Avx2 };

bool LiftingKernelAvailable(LiftingKernel kernel);
LiftingKernel FastestLiftingKernel();

struct LiftingBounds {
  double numeratorBits = 0;
  double denominatorBits = 0;
};

class PadicLifting {
 public:
  // A kernel that the processor lacks gives way to the portable one.
  explicit PadicLifting(LiftingKernel kernel = FastestLiftingKernel())
      : kernel_(LiftingKernelAvailable(kernel) ? kernel : LiftingKernel::Portable) {}

  // a: n rows of `stride` integers, A in the first n columns; b: n integers. steps: the number of
  // p-adic digits, 0 for as many as the bounds need (fewer only to show that the check refuses a
  // reconstruction that the bounds do not cover).
  LiftingOutcome Solve(int n, std::span<const mpz_class> a, int stride,
                       std::span<const mpz_class> b, std::uint64_t prime, LiftingBounds bounds,
                       int steps = 0);

  // After Solved: x = Numerators() / Denominator(), the denominator positive; and det A modulo
  // the prime, plain.
  const mpz_class& Denominator() const { return denominator_; }
  std::span<const mpz_class> Numerators() const { return numerators_; }
  std::uint64_t DeterminantResidue() const { return determinantResidue_; }
  // The kernel that the last Solve's updates ran on: the portable one where the lanes cannot
  // hold the integers (entries above 166 bits) or the order (above 31).
  LiftingKernel KernelUsed() const { return pieceCount_ == 0 ? LiftingKernel::Portable : kernel_; }

 private:
  void ToLanePieces(int n, std::span<const mpz_class> a, int stride, std::size_t bitsA);
  bool Factor(const modular::Modulus& m, int n, std::span<const mpz_class> a, int stride);
  template <int A>
  void Lift(const modular::Modulus& m, int n, int steps);
  bool SubtractInLanes(int n, int words, std::span<const std::uint64_t> x);
  void SolveDigit(const modular::Modulus& m, int n, std::span<std::uint64_t> x);
  void Padic(int n, int i, int steps, std::uint64_t prime, mpz_class& out) const;
  void ShortMultiplesOfD(std::uint64_t prime, int shortSteps);
  void ShortNumerator(int n, int i, int shortSteps, mpz_class& y);
  bool Rebuild(int n, std::uint64_t prime, int steps, LiftingBounds bounds);
  bool Check(int n, std::span<const mpz_class> a, int stride, std::span<const mpz_class> b);

  // A modulo p factored as P A = L U (Montgomery forms; L below the diagonal with a unit
  // diagonal, U on and above it), the row order and U's pivot inverses.
  std::vector<std::uint64_t> factors_;
  std::vector<std::uint64_t> columnsOfU_;
  std::vector<int> rowOrder_;
  std::vector<std::uint64_t> pivotInverses_;
  std::uint64_t determinantResidue_ = 0;
  // A and the residual r in a few 64-bit words each, two's complement; the digits of x by
  // step; the plain residues of r; the limbs' factors to their residues.
  std::vector<std::uint64_t> wideA_;
  std::vector<std::uint64_t> residual_;
  std::vector<std::uint64_t> digits_;
  std::vector<std::uint64_t> residues_;
  std::vector<std::uint64_t> forward_;
  std::vector<std::uint64_t> limbFactors_;
  // For the lanes: A's entries in pieceCount_ signed pieces of 28 bits, by blocks of four rows,
  // then column, then piece, the four rows' pieces side by side; none for the portable kernel.
  LiftingKernel kernel_;
  int pieceCount_ = 0;
  std::vector<std::int64_t> pieces_;
  // The p-adic values of x, then the answer.
  mpz_class padic_;
  mpz_class modulus_;
  mpz_class shortModulus_;
  mpz_class halfModulus_;
  mpz_class product_;
  mpz_class sum_;
  // d p^t modulo p^short by t, and the sum of one numerator's multiples of them.
  std::vector<mp_limb_t> shortTable_;
  std::vector<mp_limb_t> shortSum_;
  RationalReconstruction reconstruction_;
  mpz_class denominator_;
  std::vector<mpz_class> numerators_;
  // The check's sums of one row: the positive products, then the negative ones.
  std::vector<mp_limb_t> checkSums_;
};

}  // namespace gj
