#pragma once
// The exact solver reads and writes GMP's integers limb by limb as 64-bit words, and takes their
// bit lengths from the top limb.

#include <gmp.h>
#include <gmpxx.h>

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t) && GMP_NUMB_BITS == 64,
              "the exact solver takes GMP's limbs for 64-bit words");

namespace gj {

// The number of bits of |z| (0 for 0), from its top limb.
inline long BitLength(const mpz_class& z) {
  const std::size_t size = mpz_size(z.get_mpz_t());
  if (size == 0) return 0;
  const mp_limb_t topLimb = mpz_getlimbn(z.get_mpz_t(), static_cast<mp_size_t>(size - 1));
  return static_cast<long>(GMP_NUMB_BITS * (size - 1)) + static_cast<long>(std::bit_width(topLimb));
}

}  // namespace gj
