#include "app/exact_answers.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/answer_text.h"
#include "solver/exact_rational.h"
#include "solver/exact_text.h"
#include "text/string_stream.h"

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

// "x(3)", or "X(2, 3)" for the inverse.
std::string EntryName(int i, int c, AnswerKind kind) {
  if (kind == AnswerKind::Inverse) {
    return "X(" + std::to_string(i) + ", " + std::to_string(c) + ")";
  }
  return "x(" + std::to_string(i) + ")";
}

// Where the values lie against the range: the first beyond it, and those below it.
struct RangeReport {
  bool beyond = false;
  std::vector<std::string> below;  // the names of the values shown as 0
};

RangeReport CheckRange(const RationalTable& table, AnswerKind kind) {
  RangeReport report;
  for (int i = 1; i <= table.Rows(); ++i) {
    for (int c = 1; c <= table.Columns(); ++c) {
      const mpq_class& value = table(i, c);
      switch (RangeOfExact(value.get_num(), value.get_den())) {
        case ExactRange::Inside:
          break;
        case ExactRange::Beyond:
          report.beyond = true;
          return report;
        case ExactRange::Below:
          // A determinant shown as 0 would say that A is singular.
          if (kind == AnswerKind::Determinant) {
            report.beyond = true;
            return report;
          }
          report.below.push_back(EntryName(i, c, kind));
          break;
      }
    }
  }
  return report;
}

// The text of an entry that lies in [lower, upper], where both ends are inside the range, of one
// sign and of one text: the display rounds once and monotonically, so the entry has that text too.
std::optional<std::string> EntryShownByEnds(const mpq_class& lower, const mpq_class& upper,
                                            DisplaySettings display, bool plain) {
  if (sgn(lower) != sgn(upper) || sgn(lower) == 0) return std::nullopt;
  if (RangeOfExact(lower.get_num(), lower.get_den()) != ExactRange::Inside ||
      RangeOfExact(upper.get_num(), upper.get_den()) != ExactRange::Inside) {
    return std::nullopt;
  }
  std::string text = ExactEntryText(lower, display, plain);
  if (text != ExactEntryText(upper, display, plain)) return std::nullopt;
  return text;
}

}  // namespace

std::string_view AnswerName(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Solution:
      return "solution";
    case AnswerKind::Inverse:
      return "inverse";
    case AnswerKind::Determinant:
      break;
  }
  return "determinant";
}

ExactAnswer ExactAnswerOf(FileJob& job, AnswerKind kind) {
  const int n = job.workspace.RowCount;
  ExactRequest request = RequestFor(kind);
  // Rounding a value to its shown digits needs no lowest terms, and rounding x no det A; a
  // fraction needs both.
  request.lowestTerms = job.options.fraction;
  request.determinant = kind != AnswerKind::Solution || job.options.fraction;
  ExactSolution exact = job.SolveAsWritten(request);
  // The determinant of a singular matrix is its answer: 0.
  if (exact.outcome != ExactOutcome::Regular && kind != AnswerKind::Determinant) {
    return {std::nullopt, SingularMessage(exact, n, kind)};
  }
  return {ShownTable(std::move(exact), n, kind), {}};
}

std::optional<std::string> InverseRowsByBall(const InverseBall& ball, DisplaySettings display,
                                             bool plain) {
  const bool fixed = !plain && display.decimals >= 0 && display.decimals <= kLongestScaledDecimals;
  // The exact ends only for the entries that the doubles leave open.
  std::optional<std::pair<mpq_class, mpq_class>> ends;
  StringTarget rows;
  const int n = ball.order;
  const bool written = WriteRowsOf(rows, n, n, plain, [&](int i, int c) {
    const auto at = static_cast<std::size_t>((i - 1) * n + (c - 1));
    if (fixed) {
      if (const std::optional<ScaledEntry> entry =
              ScaledEntryInDoubles(ball, at, display.decimals)) {
        WriteScaledField(rows, entry->scaled, entry->negative, display.fieldWidth,
                         display.decimals);
        return true;
      }
    }
    if (!ends) ends.emplace();
    EntryEnds(ball, at, ends->first, ends->second);
    const std::optional<std::string> text =
        EntryShownByEnds(ends->first, ends->second, display, plain);
    if (text) rows.Write(*text);
    return text.has_value();
  });
  if (!written) return std::nullopt;
  return rows.Text();
}

FileOutcome WriteExactAnswer(FileJob& job, FileOutput& output, AnswerKind kind) {
  if (kind == AnswerKind::Inverse && !job.options.fraction) {
    // Most inverses are decided by doubles; the exact rational only where they are not.
    if (const std::optional<InverseBall> ball = job.BallOfInverseAsWritten()) {
      if (const std::optional<std::string> rows =
              InverseRowsByBall(*ball, job.Display(), job.options.plain)) {
        output.Result().Write(*rows);
        return FileGiven();
      }
    }
  }
  const ExactAnswer exact = ExactAnswerOf(job, kind);
  if (!exact.values) return FileFailed(exact.singular);
  if (job.options.fraction) {
    WriteFractions(output.Result(), *exact.values);
    return FileGiven();
  }
  const RangeReport range = CheckRange(*exact.values, kind);
  if (range.beyond) {
    return FileFailed(kind == AnswerKind::Determinant ? "determinant out of range"
                                                      : "number out of range");
  }
  if (kind == AnswerKind::Determinant) {
    WriteDeterminantLine(output.Result(), (*exact.values)(1, 1));
  } else {
    WriteRows(output.Result(), *exact.values, job.Display(), job.options.plain);
  }
  for (const std::string& name : range.below) {
    output.Warn(name + " is not 0 but below the range; shown as 0");
  }
  return FileGiven();
}

Truth TruthOf(FileJob& job, AnswerKind kind, const RealTable& elimination) {
  const ExactSolution exact = job.SolveAsWritten(RequestFor(kind));
  if (exact.outcome != ExactOutcome::Regular) return {true, exact.rank, 0};
  switch (kind) {
    case AnswerKind::Solution:
      return {false, exact.rank, AgreeingDigits(elimination.Values(), exact.solution)};
    case AnswerKind::Inverse:
      return {false, exact.rank, AgreeingDigits(elimination.Values(), exact.inverse)};
    case AnswerKind::Determinant:
      break;
  }
  return {false, exact.rank, AgreeingDigits(elimination.Values(), {&exact.determinant, 1})};
}

}  // namespace gj
