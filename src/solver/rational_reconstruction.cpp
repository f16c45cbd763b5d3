#include "solver/rational_reconstruction.h"

#include <algorithm>
#include <cstdint>

#include "numeric/wide_integer.h"
#include "solver/gmp_words.h"
#include "solver/modular_arithmetic.h"

namespace gj {

namespace {

using modular::Int128;

constexpr int kLeadingBits = 63;

std::size_t Bits(const mpz_class& z) {
  return sgn(z) == 0 ? 0 : mpz_sizeinbase(z.get_mpz_t(), 2);
}

// floor(|z| / 2^shift) for a z below 2^(shift + 64).
std::uint64_t WordAt(const mpz_class& z, std::size_t shift) {
  const mpz_srcptr source = z.get_mpz_t();
  const std::size_t size = mpz_size(source);
  const mp_limb_t* limbs = mpz_limbs_read(source);
  const std::size_t index = shift / 64;
  const unsigned offset = static_cast<unsigned>(shift % 64);
  if (index >= size) return 0;
  std::uint64_t word = limbs[index] >> offset;
  if (offset != 0 && index + 1 < size) word |= limbs[index + 1] << (64 - offset);
  return word;
}

// out = x a + y b for signed words a and b.
void LinearCombination(mpz_class& out, const mpz_class& x, std::int64_t a, const mpz_class& y,
                       std::int64_t b) {
  mpz_mul_si(out.get_mpz_t(), x.get_mpz_t(), a);
  if (b >= 0) {
    mpz_addmul_ui(out.get_mpz_t(), y.get_mpz_t(), static_cast<unsigned long>(b));
  } else {
    mpz_submul_ui(out.get_mpz_t(), y.get_mpz_t(), static_cast<unsigned long>(-b));
  }
}

}  // namespace

void RationalReconstruction::EuclidStep() {
  mpz_tdiv_qr(quotient_.get_mpz_t(), scratch0_.get_mpz_t(), r0_.get_mpz_t(), r1_.get_mpz_t());
  mpz_swap(r0_.get_mpz_t(), r1_.get_mpz_t());
  mpz_swap(r1_.get_mpz_t(), scratch0_.get_mpz_t());
  mpz_submul(t0_.get_mpz_t(), quotient_.get_mpz_t(), t1_.get_mpz_t());
  mpz_swap(t0_.get_mpz_t(), t1_.get_mpz_t());
}

// Knuth's algorithm L on the leading 63 bits of r0 and the same bits of r1: the quotients that
// both bounds of the leading words agree on are those of the whole numbers. A step is taken only
// while the lower bound of the new remainder stays at 2^numeratorBits or more, so that no batch
// passes the remainder where the reconstruction stops.
bool RationalReconstruction::LehmerSteps(std::size_t numeratorBits) {
  const std::size_t top = Bits(r0_);
  if (top <= kLeadingBits) return false;
  const std::size_t shift = top - kLeadingBits;
  if (numeratorBits >= shift + kLeadingBits - 1) return false;
  const Int128 threshold =
      numeratorBits >= shift ? Int128{1} << (numeratorBits - shift) : Int128{0};
  Int128 a = WordAt(r0_, shift);
  Int128 b = WordAt(r1_, shift);
  // r0' = A r0 + B r1, r1' = C r0 + D r1.
  Int128 matrixA = 1;
  Int128 matrixB = 0;
  Int128 matrixC = 0;
  Int128 matrixD = 1;
  constexpr Int128 kWordLimit = Int128{1} << 62;
  while (true) {
    const Int128 below1 = b + matrixC;
    const Int128 below2 = b + matrixD;
    const Int128 above1 = a + matrixA;
    const Int128 above2 = a + matrixB;
    if (below1 <= 0 || below2 <= 0 || above1 < 0 || above2 < 0) break;
    // Every bound lies below 2^64 here: word divisions.
    const Int128 q = static_cast<std::uint64_t>(above1) / static_cast<std::uint64_t>(below1);
    if (q != static_cast<std::uint64_t>(above2) / static_cast<std::uint64_t>(below2)) break;
    const Int128 nextC = matrixA - q * matrixC;
    const Int128 nextD = matrixB - q * matrixD;
    const Int128 nextB = a - q * b;
    if (nextC >= kWordLimit || nextC <= -kWordLimit || nextD >= kWordLimit ||
        nextD <= -kWordLimit) {
      break;
    }
    if (nextB + std::min(nextC, nextD) <= threshold) break;
    matrixA = matrixC;
    matrixB = matrixD;
    matrixC = nextC;
    matrixD = nextD;
    a = b;
    b = nextB;
  }
  if (matrixB == 0) return false;
  const auto wordA = static_cast<std::int64_t>(matrixA);
  const auto wordB = static_cast<std::int64_t>(matrixB);
  const auto wordC = static_cast<std::int64_t>(matrixC);
  const auto wordD = static_cast<std::int64_t>(matrixD);
  LinearCombination(scratch0_, r0_, wordA, r1_, wordB);
  LinearCombination(scratch1_, r0_, wordC, r1_, wordD);
  mpz_swap(r0_.get_mpz_t(), scratch0_.get_mpz_t());
  mpz_swap(r1_.get_mpz_t(), scratch1_.get_mpz_t());
  LinearCombination(scratch0_, t0_, wordA, t1_, wordB);
  LinearCombination(scratch1_, t0_, wordC, t1_, wordD);
  mpz_swap(t0_.get_mpz_t(), scratch0_.get_mpz_t());
  mpz_swap(t1_.get_mpz_t(), scratch1_.get_mpz_t());
  return true;
}

bool RationalReconstruction::Reconstruct(const mpz_class& u, const mpz_class& modulus,
                                         std::size_t numeratorBits, std::size_t denominatorBits) {
  r0_ = modulus;
  r1_ = u;
  mpz_set_ui(t0_.get_mpz_t(), 0);
  mpz_set_ui(t1_.get_mpz_t(), 1);
  while (Bits(r1_) > numeratorBits) {
    if (!LehmerSteps(numeratorBits)) EuclidStep();
  }
  if (sgn(t1_) == 0 || Bits(t1_) > denominatorBits + 1) return false;
  if (sgn(t1_) < 0) {
    mpz_neg(t1_.get_mpz_t(), t1_.get_mpz_t());
    mpz_neg(r1_.get_mpz_t(), r1_.get_mpz_t());
  }
  // d <= 2^denominatorBits exactly.
  if (Bits(t1_) == denominatorBits + 1 && mpz_scan1(t1_.get_mpz_t(), 0) != denominatorBits) {
    return false;
  }
  return true;
}

}  // namespace gj
