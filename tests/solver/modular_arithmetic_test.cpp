// The primes and the Montgomery arithmetic of the exact solver, against GMP's own integers.
#include "solver/modular_arithmetic.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace gj::modular {
namespace {

// The cast gives mpz_class an integer type it can be built from; it keeps the whole word only
// where unsigned long has 64 bits.
mpz_class Big(std::uint64_t word) {
  return mpz_class(static_cast<unsigned long>(word));
}

TEST(ModularPrimes, AreTheLargestPrimesBelowTwoTo62InOrder) {
  const mpz_class limit = Big(kPrimeLimit);
  mpz_class expected = limit;
  for (std::uint64_t prime : kPrimes) {
    // Down from the prime before, to the first that GMP finds prime.
    mpz_class candidate = expected - 1;
    while (mpz_probab_prime_p(candidate.get_mpz_t(), 30) == 0) --candidate;
    EXPECT_EQ(Big(prime), candidate);
    EXPECT_GT(prime, std::uint64_t{1} << kPrimeBits);
    // The walk goes on from GMP's prime, not the table's, so one wrong entry does not shift what
    // is expected of the later ones.
    expected = candidate;
  }
}

TEST(ModularPrimes, ContinueAtRunTimeBelowTheTable) {
  const std::uint64_t next = PrimeBelow(kPrimes.back());
  mpz_class candidate = Big(kPrimes.back()) - 1;
  while (mpz_probab_prime_p(candidate.get_mpz_t(), 30) == 0) --candidate;
  EXPECT_EQ(Big(next), candidate);
  // Odd, as a prime less 2, so a test for evenness alone would not reject it.
  EXPECT_FALSE(IsPrime(kPrimes[0] - 2));
  EXPECT_FALSE(IsPrime(std::uint64_t{3215031751}));  // a strong pseudoprime to bases 2, 3, 5, 7
}

TEST(Modulus, MultipliesInvertsAndConvertsAsTheIntegersDo) {
  std::mt19937_64 random(62);
  for (std::uint64_t p : {kPrimes[0], kPrimes[kTabledPrimes - 1]}) {
    const Modulus m(p);
    const mpz_class big = Big(p);
    for (int k = 0; k < 2000; ++k) {
      // a may be any 64-bit word, p or more included, so ToMontgomery has to reduce it; b is
      // already below p.
      const std::uint64_t a = random();
      const std::uint64_t b = random() % p;
      const std::uint64_t am = m.ToMontgomery(a);
      const std::uint64_t bm = m.ToMontgomery(b);
      EXPECT_EQ(Big(m.FromMontgomery(am)), mpz_class(Big(a) % big));
      EXPECT_EQ(Big(m.FromMontgomery(m.Multiply(am, bm))), mpz_class(Big(a) * Big(b) % big));
      EXPECT_EQ(Big(m.FromMontgomery(m.Add(am, bm))), mpz_class((Big(a) + Big(b)) % big));
      // GMP's % takes the dividend's sign, hence the added modulus: with p = 7, 2 - 5 gives -3,
      // then 4.
      EXPECT_EQ(Big(m.FromMontgomery(m.Subtract(am, bm))),
                mpz_class(((Big(a) - Big(b)) % big + big) % big));
      // A multiple of p becomes 0, which has no inverse.
      if (am != 0) {
        EXPECT_EQ(m.FromMontgomery(m.Multiply(m.Inverse(am), am)), 1u);
      }
      // InversePlain works on ordinary residues, so its product needs no conversion back.
      if (b != 0) {
        EXPECT_EQ(MultiplyMod(m.InversePlain(b), b, p), 1u);
      }
    }
  }
}

}  // namespace
}  // namespace gj::modular
