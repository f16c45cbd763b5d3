#pragma once
// The exact solver reads and writes GMP's integers limb by limb as 64-bit words.

#include <gmp.h>

#include <cstdint>

static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t) && GMP_NUMB_BITS == 64,
              "the exact solver takes GMP's limbs for 64-bit words");
