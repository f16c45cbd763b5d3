#include "solver/modular_arithmetic.h"

#include <utility>

namespace gj::modular {

namespace {

// The table is found in pieces, each one a constant evaluation of its own, so that none of them
// meets a compiler's limit on the steps of one evaluation.
constexpr std::size_t kPiecePrimes = 16;
constexpr std::size_t kPieces = kTabledPrimes / kPiecePrimes;
static_assert(kPieces * kPiecePrimes == kTabledPrimes);
constexpr std::size_t kLanePieces = kTabledLanePrimes / kPiecePrimes;
static_assert(kLanePieces * kPiecePrimes == kTabledLanePrimes);

using Piece = std::array<std::uint64_t, kPiecePrimes>;

constexpr Piece PrimesBelow(std::uint64_t below) {
  Piece primes{};
  for (std::uint64_t& prime : primes) below = prime = PrimeBelow(below);
  return primes;
}

// Piece Index of the primes below Limit.
template <std::uint64_t Limit, std::size_t Index>
constexpr Piece PieceOf();

template <std::uint64_t Limit, std::size_t Index>
inline constexpr Piece kPiece = PieceOf<Limit, Index>();

template <std::uint64_t Limit, std::size_t Index>
constexpr Piece PieceOf() {
  if constexpr (Index == 0) {
    return PrimesBelow(Limit + 1);
  } else {
    return PrimesBelow(kPiece<Limit, Index - 1>.back());
  }
}

template <std::uint64_t Limit, std::size_t... Index>
constexpr std::array<std::uint64_t, sizeof...(Index) * kPiecePrimes> Joined(
    std::index_sequence<Index...>) {
  std::array<std::uint64_t, sizeof...(Index) * kPiecePrimes> primes{};
  std::size_t next = 0;
  for (const Piece& piece : {kPiece<Limit, Index>...}) {
    for (std::uint64_t prime : piece) primes[next++] = prime;
  }
  return primes;
}

}  // namespace

constexpr std::array<std::uint64_t, kTabledPrimes> kPrimes =
    Joined<kPrimeLimit>(std::make_index_sequence<kPieces>());
constexpr std::array<std::uint64_t, kTabledLanePrimes> kLanePrimes =
    Joined<kLanePrimeLimit>(std::make_index_sequence<kLanePieces>());

}  // namespace gj::modular
