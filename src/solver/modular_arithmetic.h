#pragma once
// Arithmetic modulo primes in 64-bit words: those just below 2^62 of the lifting, and the scalar
// path of the eliminations modulo many primes below 2^50 (modular_lanes.h holds their vector
// path). Residues are held in Montgomery form (a x 2^64 mod p), so that a product needs three
// word multiplications and no division.

#include <array>
#include <cstddef>
#include <cstdint>

#include "numeric/wide_integer.h"

namespace gj::modular {

// The signed 128-bit sums of the solver's word arithmetic.
__extension__ typedef __int128 Int128;

// Every lifting prime lies between 2^61 and 2^62: each one adds at least this many bits to the
// product of the primes, and the sums of the reduction below stay inside 128 bits.
inline constexpr int kPrimeBits = 61;
inline constexpr std::uint64_t kPrimeLimit = std::uint64_t{1} << 62;

// The primes of the eliminations in lanes (solver/modular_lanes.h): below 2^50, so that a
// residue is exact in a double and a product of two is exact as a double and its fused error.
inline constexpr int kLanePrimeBits = 49;
inline constexpr std::uint64_t kLanePrimeLimit = std::uint64_t{1} << 50;

class Modulus {
 public:
  // p odd, p < 2^62: the lifting's primes above 2^61, the lanes' below 2^50.
  constexpr explicit Modulus(std::uint64_t p)
      : p_(p),
        negatedInverse_(0 - InverseModWord(p)),
        one_(static_cast<std::uint64_t>((Uint128{1} << 64) % p)),
        rSquared_(static_cast<std::uint64_t>((~Uint128{0} % p + 1) % p)),
        rCubed_(Multiply(rSquared_, rSquared_)) {}

  constexpr std::uint64_t Prime() const { return p_; }
  // 1 in Montgomery form.
  constexpr std::uint64_t One() const { return one_; }

  // t x 2^-64 mod p, fully reduced, for t < p x 2^64.
  constexpr std::uint64_t Reduce(Uint128 t) const {
    const std::uint64_t m = static_cast<std::uint64_t>(t) * negatedInverse_;
    const auto u = static_cast<std::uint64_t>((t + Uint128{m} * p_) >> 64);
    return u >= p_ ? u - p_ : u;
  }
  // a x b x 2^-64: the product of two Montgomery forms is the Montgomery form of the product; of
  // a plain residue and a Montgomery form, the plain product. a may be any value below 2^62.
  constexpr std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) const {
    return Reduce(Uint128{a} * b);
  }
  // The Montgomery form of any 64-bit word.
  constexpr std::uint64_t ToMontgomery(std::uint64_t word) const {
    return Reduce(Uint128{word} * rSquared_);
  }
  constexpr std::uint64_t FromMontgomery(std::uint64_t a) const { return Reduce(a); }
  // p^-1 mod 2^64, for exact divisions by p.
  constexpr std::uint64_t WordInverse() const { return 0 - negatedInverse_; }
  // 2^128 mod p: the factor that takes a word to its Montgomery form.
  constexpr std::uint64_t RSquared() const { return rSquared_; }

  constexpr std::uint64_t Add(std::uint64_t a, std::uint64_t b) const {
    const std::uint64_t sum = a + b;
    return sum >= p_ ? sum - p_ : sum;
  }
  constexpr std::uint64_t Subtract(std::uint64_t a, std::uint64_t b) const {
    return a >= b ? a - b : a + (p_ - b);
  }
  constexpr std::uint64_t Negate(std::uint64_t a) const { return a == 0 ? 0 : p_ - a; }

  // The inverse of a non-zero Montgomery form, in Montgomery form: the extended Euclid in words
  // gives (a R)^-1 = a^-1 R^-1, and a product with R^3 takes it to a^-1 R.
  constexpr std::uint64_t Inverse(std::uint64_t a) const {
    return Multiply(InversePlain(a), rCubed_);
  }
  // The inverse of a non-zero residue a < p, both plain: the extended Euclid on (p, a). The
  // cofactors of a stay within +-p (below 2^62), so that they and q t1 fit a signed word.
  constexpr std::uint64_t InversePlain(std::uint64_t a) const {
    std::uint64_t r0 = p_;
    std::uint64_t r1 = a;
    std::int64_t t0 = 0;  // r0 = t0 a, r1 = t1 a (mod p)
    std::int64_t t1 = 1;
    while (r1 != 0) {
      const std::uint64_t q = r0 / r1;
      const std::uint64_t r = r0 - q * r1;
      r0 = r1;
      r1 = r;
      const std::int64_t t = t0 - static_cast<std::int64_t>(q) * t1;
      t0 = t1;
      t1 = t;
    }
    // r0 is 1 for a prime p.
    return t0 < 0 ? p_ - static_cast<std::uint64_t>(-t0) : static_cast<std::uint64_t>(t0);
  }

 private:
  // p^-1 mod 2^64 by Newton's steps, each doubling the correct low bits (p x p = 1 mod 8).
  static constexpr std::uint64_t InverseModWord(std::uint64_t p) {
    constexpr int kNewtonSteps = 5;  // 3, 6, 12, 24, 48, 96 bits
    std::uint64_t x = p;
    for (int i = 0; i < kNewtonSteps; ++i) x *= 2 - p * x;
    return x;
  }

  std::uint64_t p_;
  std::uint64_t negatedInverse_;
  std::uint64_t one_;
  std::uint64_t rSquared_;
  std::uint64_t rCubed_;
};

// a x b mod n by a 128-bit remainder: for the primality test, which runs at compile time.
constexpr std::uint64_t MultiplyMod(std::uint64_t a, std::uint64_t b, std::uint64_t n) {
  return static_cast<std::uint64_t>(Uint128{a} * b % n);
}

// Miller-Rabin with the first twelve primes as bases, which decides every n below 3.3 x 10^24.
constexpr bool IsPrime(std::uint64_t n) {
  constexpr std::array<std::uint64_t, 12> kBases = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  if (n < 2) return false;
  for (std::uint64_t b : kBases) {
    if (n % b == 0) return n == b;
  }
  std::uint64_t odd = n - 1;
  int twos = 0;
  for (; (odd & 1) == 0; odd >>= 1) ++twos;
  for (std::uint64_t base : kBases) {
    std::uint64_t x = 1;
    std::uint64_t power = base;
    for (std::uint64_t e = odd; e != 0; e >>= 1) {
      if ((e & 1) != 0) x = MultiplyMod(x, power, n);
      power = MultiplyMod(power, power, n);
    }
    bool witness = x != 1 && x != n - 1;
    for (int i = 1; i < twos && witness; ++i) {
      x = MultiplyMod(x, x, n);
      witness = x != n - 1;
    }
    if (witness) return false;
  }
  return true;
}

// The largest prime below n (n odd and well above 2^49).
constexpr std::uint64_t PrimeBelow(std::uint64_t n) {
  std::uint64_t candidate = n - 2;
  while (!IsPrime(candidate)) candidate -= 2;
  return candidate;
}

inline constexpr std::size_t kTabledPrimes = 128;
// The kTabledPrimes largest primes below 2^62, largest first, found at compile time. Enough for
// every system of order up to 20 that the reader accepts (exact_solver.cpp shows the bound);
// PrimeBelow continues the list at run time when primes that divide a determinant use some up.
extern const std::array<std::uint64_t, kTabledPrimes> kPrimes;

inline constexpr std::size_t kTabledLanePrimes = 160;
// The kTabledLanePrimes largest primes below 2^50, largest first, for the eliminations modulo
// many primes; PrimeBelow continues this list too.
extern const std::array<std::uint64_t, kTabledLanePrimes> kLanePrimes;

}  // namespace gj::modular
