#pragma once
// The exact answers of the commands for scripts: the system as written solved in exact
// rationals (every value the exact decimal of its token), shown rounded once to Real6 or as
// fractions with --exact, and the truth that the elimination's answer is measured against.

#include <optional>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "numeric/real6.h"
#include "solver/exact_solver.h"

namespace gj {

// The job's system as written, solved exactly with the job's solver.
ExactSolution SolveAsWritten(const FileJob& job, ExactRequest request);

// What an exact answer shows.
enum class ExactAnswer : std::uint8_t { Solution, Inverse, Determinant };

// The command's answer with --exact: the same rows (or line) as without it, from the exact answer
// rounded once to Real6, or with --fraction the exact rationals. A singular matrix, or a value that
// leaves the Real6 range, fails the file.
FileOutcome WriteExactAnswer(const FileJob& job, FileOutput& output, ExactAnswer answer);

// How the elimination's answer, held in the job's workspace after a successful elimination,
// compares with the exact answer of the system as written.
struct Truth {
  bool singular = false;  // the system as written is singular: there is no exact answer
  int rank = 0;           // of A as written
  int digits = 0;         // the significant digits that are right: 0 to 11
};
Truth SolutionTruth(const FileJob& job);
Truth InverseTruth(const FileJob& job);

}  // namespace gj
