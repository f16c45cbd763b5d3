#include "solver/modular_arithmetic.h"

#include <utility>

namespace gj::modular {

namespace {

// The table is found in pieces, each one a constant evaluation of its own, so that none of them
// meets a compiler's limit on the steps of one evaluation.
constexpr std::size_t kPiecePrimes = 16;
constexpr std::size_t kPieces = kTabledPrimes / kPiecePrimes;
static_assert(kPieces * kPiecePrimes == kTabledPrimes);

using Piece = std::array<std::uint64_t, kPiecePrimes>;

constexpr Piece PrimesBelow(std::uint64_t below) {
  Piece primes{};
  for (std::uint64_t& prime : primes) below = prime = PrimeBelow(below);
  return primes;
}

template <std::size_t Index>
constexpr Piece PieceOf();

template <std::size_t Index>
inline constexpr Piece kPiece = PieceOf<Index>();

template <std::size_t Index>
constexpr Piece PieceOf() {
  if constexpr (Index == 0) {
    return PrimesBelow(kPrimeLimit + 1);
  } else {
    return PrimesBelow(kPiece<Index - 1>.back());
  }
}

template <std::size_t... Index>
constexpr std::array<std::uint64_t, kTabledPrimes> Joined(std::index_sequence<Index...>) {
  std::array<std::uint64_t, kTabledPrimes> primes{};
  std::size_t next = 0;
  for (const Piece& piece : {kPiece<Index>...}) {
    for (std::uint64_t prime : piece) primes[next++] = prime;
  }
  return primes;
}

}  // namespace

constexpr std::array<std::uint64_t, kTabledPrimes> kPrimes =
    Joined(std::make_index_sequence<kPieces>());

}  // namespace gj::modular
