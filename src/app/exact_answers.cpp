#include "app/exact_answers.h"

#include <utility>
#include <vector>

#include "app/answer_text.h"
#include "solver/exact_rational.h"

namespace gj {
namespace {

ExactRequest RequestFor(AnswerKind kind) {
  return ExactRequest{kind == AnswerKind::Solution, kind == AnswerKind::Inverse};
}

std::string SingularMessage(const ExactSolution& exact, int n, AnswerKind kind) {
  std::string message =
      "singular matrix (rank " + std::to_string(exact.rank) + " of " + std::to_string(n);
  if (kind == AnswerKind::Solution) {
    message += exact.augmentedRank > exact.rank ? "; no solution" : "; infinitely many solutions";
  }
  return message + ")";
}

// The exact values that the answer shows, as a table.
RationalTable ShownTable(ExactSolution&& exact, int n, AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Solution:
      return {n, 1, std::move(exact.solution)};
    case AnswerKind::Inverse:
      return {n, n, std::move(exact.inverse)};
    case AnswerKind::Determinant:
      break;
  }
  std::vector<mpq_class> determinant;
  determinant.push_back(std::move(exact.determinant));
  return {1, 1, std::move(determinant)};
}

}  // namespace

ExactAnswer ExactAnswerOf(FileJob& job, AnswerKind kind) {
  const int n = job.workspace.RowCount;
  ExactSolution exact = job.SolveAsWritten(RequestFor(kind));
  if (exact.outcome != ExactOutcome::Regular)
    return {std::nullopt, SingularMessage(exact, n, kind)};
  return {ShownTable(std::move(exact), n, kind), {}};
}

std::optional<RealTable> Rounded(const RationalTable& exact, AnswerKind kind) {
  std::vector<Real6> values;
  values.reserve(exact.Values().size());
  for (const mpq_class& value : exact.Values()) {
    const Real6Result rounded = RationalToReal6(value);
    if (!rounded.Ok()) return std::nullopt;
    if (kind == AnswerKind::Determinant && rounded.value.IsZero()) return std::nullopt;
    values.push_back(rounded.value);
  }
  return RealTable(exact.Rows(), exact.Columns(), std::move(values));
}

FileOutcome WriteExactAnswer(FileJob& job, FileOutput& output, AnswerKind kind) {
  const ExactAnswer exact = ExactAnswerOf(job, kind);
  if (!exact.values) return FileFailed(exact.singular);
  if (job.options.fraction) {
    WriteFractions(output.Result(), *exact.values);
    return FileGiven();
  }
  const std::optional<RealTable> rounded = Rounded(*exact.values, kind);
  if (!rounded) {
    return FileFailed(kind == AnswerKind::Determinant ? "determinant out of range"
                                                      : "number out of range");
  }
  if (kind == AnswerKind::Determinant) {
    WriteDeterminantLine(output.Result(), (*rounded)(1, 1));
  } else {
    WriteRows(output.Result(), *rounded, job.Display(), job.options.plain);
  }
  return FileGiven();
}

Truth TruthOf(FileJob& job, AnswerKind kind, const RealTable& elimination) {
  const ExactSolution exact = job.SolveAsWritten(RequestFor(kind));
  if (exact.outcome != ExactOutcome::Regular) return {true, exact.rank, 0};
  const bool inverse = kind == AnswerKind::Inverse;
  return {false, exact.rank,
          AgreeingDigits(elimination.Values(), inverse ? exact.inverse : exact.solution)};
}

}  // namespace gj
