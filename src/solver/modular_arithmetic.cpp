#include "solver/modular_arithmetic.h"

namespace gj::modular {

namespace {

constexpr std::array<std::uint64_t, kTabledPrimes> LargestPrimes() {
  std::array<std::uint64_t, kTabledPrimes> primes{};
  std::uint64_t below = kPrimeLimit + 1;
  for (std::uint64_t& prime : primes) below = prime = PrimeBelow(below);
  return primes;
}

}  // namespace

constexpr std::array<std::uint64_t, kTabledPrimes> kPrimes = LargestPrimes();

}  // namespace gj::modular
