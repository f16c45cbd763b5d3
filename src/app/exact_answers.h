#pragma once
// The exact answers of the commands for scripts: the system as written solved in exact
// rationals (every value the exact decimal of its token), shown rounded once to Real6 or as
// fractions with --exact, and the truth that the elimination's answer is measured against.

#include <cstdint>
#include <optional>
#include <string>

#include "app/file_commands.h"
#include "solver/answer_table.h"

namespace gj {

// What an answer shows.
enum class AnswerKind : std::uint8_t { Solution, Inverse, Determinant };

// An exact answer as a value: the rationals that it shows (x: n rows of one value, the inverse n
// rows of n, the determinant one row of one), or, for a matrix that is singular as written, the
// message that says so.
struct ExactAnswer {
  std::optional<RationalTable> values;
  std::string singular;
};
ExactAnswer ExactAnswerOf(FileJob& job, AnswerKind kind);

// The exact values rounded once to Real6; none when one leaves the range, or a determinant that is
// not zero rounds to zero.
std::optional<RealTable> Rounded(const RationalTable& exact, AnswerKind kind);

// The command's answer with --exact: the same rows (or line) as without it, from the exact answer
// rounded once to Real6, or with --fraction the exact rationals. A singular matrix, or a value that
// leaves the Real6 range, fails the file.
FileOutcome WriteExactAnswer(FileJob& job, FileOutput& output, AnswerKind kind);

// How the elimination's answer (x, or the inverse) compares with the exact answer of the system
// as written.
struct Truth {
  bool singular = false;  // the system as written is singular: there is no exact answer
  int rank = 0;           // of A as written
  int digits = 0;         // the significant digits that are right: 0 to 11
};
Truth TruthOf(FileJob& job, AnswerKind kind, const RealTable& elimination);

}  // namespace gj
