#pragma once
// Solving A x = B exactly: every value of the system is an exact decimal (a number token as the
// reader takes it), and the determinant, the solution and the inverse are exact rationals.
//
// Each row of [A | B] is first multiplied by the power of ten that makes its values integers.
// The solution and the determinant come from p-adic lifting (padic_lifting.h): one factoring
// modulo one prime, x rebuilt with its common denominator and checked, A y = d B over the
// integers; det A is that denominator times a cofactor known from det A modulo the prime. Where
// the lifting cannot give the answer (the check fails, the cofactor needs more than one prime, or
// the inverse is asked for), the integer system is eliminated modulo as many primes below 2^50 as
// the Hadamard bound of its determinant and of the numerators of Cramer's rule needs (four primes
// at once where the processor has the lanes of modular_lanes.h), with row exchanges wherever a
// pivot is 0 modulo the prime, and the integers are rebuilt by the Chinese remainder theorem. A
// determinant that is 0 modulo a prime sends the system to a fraction-free elimination over the
// integers, which gives the ranks of a singular system (and finds out the rare prime that only
// divides the determinant of a regular one).

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "numeric/decimal_token.h"
#include "solver/inverse_enclosure.h"
#include "solver/modular_arithmetic.h"
#include "solver/modular_lanes.h"
#include "solver/padic_lifting.h"
#include "workspace/workspace_system.h"

namespace gj {

inline constexpr int kMaxExactOrder = MaxRows;

// What to compute beside the determinant, which comes with every answer.
struct ExactRequest {
  bool solution = true;
  bool inverse = false;
  // Whether the solution and the inverse must be in lowest terms, as a fraction shows them.
  // Without it each value is a numerator over a positive denominator that need not be coprime to
  // it (mpq_class's arithmetic and comparisons need canonical values; rounding does not): x as
  // y(i) over the common denominator that proved it, the inverse as the integer system's adjugate
  // (each column times its power of ten) over the absolute value of its determinant.
  bool lowestTerms = true;
  // Whether det A must be computed. Without it and without lowest terms, a solution found by
  // lifting leaves the determinant 0; an inverse always comes with det A.
  bool determinant = true;
};

enum class ExactOutcome : std::uint8_t {
  Regular,   // det A is not 0: determinant, and the solution and inverse if asked for
  Singular,  // det A is exactly 0: the ranks tell "no solution" from "infinitely many"
  Invalid,   // the order is outside 1..kMaxExactOrder or the values are not n*n + n
};

struct ExactSolution {
  ExactOutcome outcome = ExactOutcome::Invalid;
  mpq_class determinant;            // 0 unless Regular
  std::vector<mpq_class> solution;  // x(1..n) when Regular and asked for, else empty
  std::vector<mpq_class> inverse;   // the inverse row by row when Regular and asked for
  int rank = 0;                     // of A (n when Regular)
  int augmentedRank = 0;            // of [A | B]: above rank means no solution
};

// Keeps its working integers and residues from one solve to the next, so that repeated solves
// allocate nothing new.
class ExactSolver {
 public:
  // The kernel of the eliminations modulo many primes; it must be available.
  explicit ExactSolver(modular::LaneKernel kernel = modular::FastestLaneKernel())
      : kernel_(kernel) {}

  // values: A row by row, then B, n*n + n in all.
  ExactSolution Solve(int n, std::span<const DecimalToken> values, ExactRequest request = {});
  // A proven enclosure of each entry of A^-1 from doubles, as centres and radii, each entry's exact
  // ends made only where they are asked for (inverse_enclosure.h), or none where the doubles cannot
  // give one; the same values as Solve takes.
  std::optional<InverseBall> BallOfInverseOf(int n, std::span<const DecimalToken> values);

 private:
  struct Bounds {
    bool zeroRow = false;        // a row of A is all 0, so det A is 0
    double determinantBits = 0;  // log2 of the Hadamard bound of det A, which also bounds the
                                 // adjugate's entries (every row of A has a norm of 1 or more)
    double systemBits = 0;       // the same over the rows of [A | B]: every Cramer numerator
  };

  enum class Path : std::uint8_t { Answered, Singular, Other };

  void ToIntegers(int n, std::span<const DecimalToken> values);
  Path SolveByLifting(int n, ExactRequest request, const Bounds& bounds, ExactSolution& solution);
  void DeterminantFromDenominator(int n, std::uint64_t prime, const Bounds& bounds);
  void SolveByPrimes(int n, ExactRequest request, const Bounds& bounds, ExactSolution& solution);
  void SetDeterminant(ExactSolution& solution);
  void FindSharedFactors(std::span<const mpz_class> numerators, const mpz_class& denominator);
  void LowestTerms(std::span<const mpz_class> numerators, const mpz_class& denominator,
                   std::span<mpq_class> out);
  std::pair<int, int> TwosAndFives(const mpz_class& z, int limit);
  void ScaleByPowerOfTen(mpq_class& q, int power);
  const mpz_class& PowerOfTen(int k);
  Bounds HadamardBounds(int n) const;
  std::uint64_t Prime(std::size_t index);
  std::uint64_t LanePrime(std::size_t index);
  void SetLimbFactors(const modular::Modulus& m);
  bool EliminateModulo(std::uint64_t prime, int n, ExactRequest request);
  bool EliminateInLanes(std::size_t firstIndex, std::size_t count, int n, ExactRequest request);
  void AddGoodPrime(const modular::Modulus& modulus);
  void PrepareReconstruction();
  void Reconstruct(std::size_t value, mpz_class& out, std::uint64_t factor = 1);
  template <typename Out>
  void ReconstructEach(std::size_t first, std::size_t count, Out out);
  void ReconstructBatch(std::size_t first, std::span<mpz_class* const> outs,
                        std::span<const std::uint64_t> factors);
  void InverseOverDeterminant(int n, std::size_t firstValue, ExactSolution& solution);
  void Ranks(int n, ExactSolution& solution);
  void Results(int n, ExactRequest request, ExactSolution& solution);

  // The integer system: n rows of n + 1 values, and the power of ten each row was multiplied by.
  std::vector<mpz_class> integers_;
  std::vector<int> rowPowers_;
  std::size_t largestLimbs_ = 0;
  std::vector<mpz_class> powersOfTen_;
  mpz_class digits_;

  modular::LaneKernel kernel_;
  // The primes in use, the lifting's and the lanes': the table, then any found at run time.
  std::vector<std::uint64_t> primes_;
  std::vector<std::uint64_t> lanePrimes_;
  // One elimination modulo a prime: the cells of [A | B | I] as far as asked for, the pivots'
  // inverses and the Montgomery factors of the integers' 64-bit limbs.
  std::vector<std::uint64_t> cells_;
  std::vector<double> laneCells_;
  std::vector<std::uint64_t> pivotInverses_;
  std::vector<std::uint64_t> limbFactors_;
  std::vector<modular::Modulus> laneModuli_;
  std::vector<std::uint64_t> laneFactors_;  // limbFactors_ of each lane's prime, one after another
  // Per prime whose determinant residue is not 0: the prime, the residues of the determinant
  // and of the numerators (determinant x solution, determinant x inverse), and the constants of
  // the Chinese remainder theorem (PrepareReconstruction).
  std::vector<modular::Modulus> goodPrimes_;
  std::size_t valueCount_ = 0;  // residues per prime
  std::vector<std::uint64_t> residues_;
  // M/p for each prime p, in as many limbs as M: limb l of every M/p, then limb l + 1; and the
  // same in 32-bit digits.
  std::vector<mp_limb_t> cofactorLimbs_;
  std::vector<std::uint32_t> cofactorDigits_;
  std::vector<std::uint64_t> terms_;  // each prime's term of the batch's values
  std::vector<std::uint64_t> valueTerms_;
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint64_t> cofactorInverses_;
  double modulusTopReciprocal_ = 0;
  mpz_class modulus_;
  mpz_class halfModulus_;
  std::vector<mp_limb_t> modulusLimbs_;  // M and M/2 in as many limbs as M
  std::vector<mp_limb_t> halfLimbs_;
  mpz_class determinant_;
  mpz_class numerator_;
  mpz_class denominator_;
  std::vector<mpz_class> numerators_;
  // The lifting, its right side (B, or a fixed column when only the determinant is asked for),
  // and its answer cleared of common factors.
  PadicLifting lifting_;
  std::vector<mpz_class> rightSide_;
  mpz_class common_;
  mpz_class reducedDenominator_;
  std::vector<mpz_class> reducedNumerators_;
  mpz_class productOfNumerators_;
  mpz_class sharedFactors_;
  mpz_class scratch_;
  mpz_class removed_;
  // The fraction-free elimination of a singular system.
  std::vector<mpz_class> echelon_;
};

// One solve with a solver of its own.
ExactSolution SolveExactly(int n, std::span<const DecimalToken> values, ExactRequest request = {});

}  // namespace gj
