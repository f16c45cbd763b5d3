#pragma once
// The exact answers of the commands for scripts, their default: the system as written solved in
// exact rationals (every value the exact decimal of its token), each value shown rounded once at
// its last shown digit, or as its fraction; and the truth that the elimination's answer is
// measured against.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "solver/answer_table.h"
#include "solver/inverse_enclosure.h"

namespace gj {

// What an answer shows.
enum class AnswerKind : std::uint8_t { Solution, Inverse, Determinant };

// The answer's name in the messages: "solution", "inverse", "determinant".
std::string_view AnswerName(AnswerKind kind);

// An exact answer as a value: the rationals that it shows (x: n rows of one value, the inverse n
// rows of n, the determinant one row of one, 0 for a singular matrix), or, for a solution or an
// inverse of a matrix that is singular as written, the message that says so.
struct ExactAnswer {
  std::optional<RationalTable> values;
  std::string singular;
};
ExactAnswer ExactAnswerOf(FileJob& job, AnswerKind kind);

// The command's exact answer: the rows (or the line) in the display settings, or with --fraction
// the rationals. A singular matrix fails a solution or an inverse; a value whose Real6 rounding is
// 2^127 or more fails the file, and so does a determinant below the range (a 0 would say that A
// is singular); an x or an inverse entry below the range is shown as 0 with a warning.
FileOutcome WriteExactAnswer(FileJob& job, FileOutput& output, AnswerKind kind);

// The rows of the inverse byte for byte as WriteRows writes the exact inverse, decided by the ball
// entry by entry: in fixed notation from its doubles where the whole interval of the entry rounds
// to one value (solver/inverse_enclosure.h), otherwise from its two exact ends where they are
// inside the range, of one sign and of one text. None where any entry is decided by neither.
std::optional<std::string> InverseRowsByBall(const InverseBall& ball, DisplaySettings display,
                                             bool plain);

// How the elimination's answer (x, the inverse, or the determinant as a table of one) compares
// with the exact answer of the system as written.
struct Truth {
  bool singular = false;  // the matrix as written is singular: there is no exact x or inverse
  int rank = 0;           // of A as written
  int digits = 0;         // the significant digits that are right: 0 to 11
};
Truth TruthOf(FileJob& job, AnswerKind kind, const RealTable& elimination);

}  // namespace gj
