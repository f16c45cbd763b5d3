#include "app/subcommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/answer_text.h"
#include "app/exact_answers.h"
#include "app/help_texts.h"
#include "data/data_file.h"
#include "solver/accuracy.h"
#include "solver/gauss_jordan.h"

namespace gj {
namespace {

// The outcome of one elimination, as D, I and S give it; a determinant out of range fails only a
// command that shows the determinant. A zero pivot tells its step, and that --exact solves the
// system where the matrix as written is regular.
FileOutcome EliminationOutcome(FileJob& job, const Elimination& elimination,
                               bool showsDeterminant) {
  switch (elimination.result) {
    case EliminationResult::Solved:
      return FileGiven();
    case EliminationResult::SolvedDeterminantOutOfRange:
      return showsDeterminant ? FileFailed("determinant out of range") : FileGiven();
    case EliminationResult::ZeroPivot:
      break;
    case EliminationResult::Overflow:
      return FileFailed("number out of range");
  }
  std::string message = "no solution: zero pivot at step " +
                        std::to_string(elimination.zeroPivotStep) +
                        " (the elimination makes no row exchanges)";
  if (job.SolveAsWritten(ExactRequest{false, false}).outcome == ExactOutcome::Regular) {
    message += "; --exact solves it";
  }
  return FileFailed(message);
}

// The job's system eliminated once; the workspace keeps it as read.
EliminationAnswer Eliminate(const FileJob& job) {
  return SolveSystem(job.workspace.RowCount, job.workspace.AugmentedMatrix);
}

// The warning of solve and inverse when fewer than kWarningDigits digits of the answer are
// right, against the exact answer of the system as written.
std::optional<std::string> TruthWarning(std::string_view answer, const Truth& truth,
                                        const Accuracy& accuracy, int n) {
  const std::string subject(answer);
  if (truth.singular) {
    return "warning: the system as written is singular (rank " + std::to_string(truth.rank) +
           " of " + std::to_string(n) + "); no digit of the " + subject + " is right";
  }
  if (truth.digits >= kWarningDigits) return std::nullopt;
  const std::string right = truth.digits == 0 ? "no digit of the " + subject + " is right"
                            : truth.digits == 1
                                ? "only 1 significant digit of the " + subject + " is right"
                                : "only " + std::to_string(truth.digits) +
                                      " significant digits of the " + subject + " are right";
  return "warning: " + right + " (condition " + FigureText(accuracy.condition) +
         "); --exact gives them all";
}

// The rows of the answer (x, or the inverse) of one elimination, then, unless quiet, the warning
// when the error bound leaves fewer than kWarningDigits digits to trust and the exact answer shows
// that fewer than that are right. A good bound costs no exact solve.
FileOutcome WriteAnswer(FileJob& job, FileOutput& output, AnswerKind kind) {
  if (job.options.exact) return WriteExactAnswer(job, output, kind);
  const EliminationAnswer answer = Eliminate(job);
  const FileOutcome outcome = EliminationOutcome(job, answer.elimination, false);
  if (!outcome.given) return outcome;
  const bool inverse = kind == AnswerKind::Inverse;
  const RealTable& shown = inverse ? answer.inverse : answer.solution;
  WriteRows(output.Result(), shown, job.Display(), job.options.plain);
  if (job.options.quiet) return outcome;
  const AugmentedMatrix& system = job.workspace.AugmentedMatrix;
  const int n = job.workspace.RowCount;
  const Accuracy accuracy = inverse ? InverseAccuracy(system, n, answer.inverse)
                                    : SolutionAccuracy(system, n, answer.solution, answer.inverse);
  if (accuracy.digits >= kWarningDigits) return outcome;
  if (const std::optional<std::string> warning =
          TruthWarning(inverse ? "inverse" : "solution", TruthOf(job, kind, shown), accuracy, n)) {
    output.Warn(*warning);
  }
  return outcome;
}

FileOutcome SolveFile(FileJob& job, FileOutput& output) {
  return WriteAnswer(job, output, AnswerKind::Solution);
}

FileOutcome InverseFile(FileJob& job, FileOutput& output) {
  return WriteAnswer(job, output, AnswerKind::Inverse);
}

FileOutcome DeterminantFile(FileJob& job, FileOutput& output) {
  if (job.options.exact) return WriteExactAnswer(job, output, AnswerKind::Determinant);
  const Elimination elimination = Eliminate(job).elimination;
  const FileOutcome outcome = EliminationOutcome(job, elimination, true);
  if (outcome.given) WriteDeterminantLine(output.Result(), elimination.determinant);
  return outcome;
}

// One fact a line, its name first; the truth comes last, so that the older lines keep their
// places.
void WriteCheck(const Accuracy& accuracy, const Truth& truth, int n, bool plain,
                TextTarget& target) {
  const std::string residual = FigureText(accuracy.residual);
  const std::string condition = FigureText(accuracy.condition);
  const std::string digits = std::to_string(accuracy.digits);
  const std::string correct = std::to_string(truth.digits);
  if (plain) {
    target.Write(residual + "\n" + condition + "\n" + digits + "\n" + correct + "\n");
    return;
  }
  const char* const correctComment =
      truth.singular ? "the system as written is singular"
                     : "significant digits of x that agree with the exact solution";
  std::array<char, 384> block{};
  std::snprintf(block.data(), block.size(),
                "order      %d\n"
                "residual   %-8s max |B - A x| / (|A| |x| + |B|), summed exactly\n"
                "condition  %-8s |A| |inverse|, the inverse that the elimination left\n"
                "digits     %-8s significant digits of x that can be trusted\n"
                "correct    %-8s %s\n",
                n, residual.c_str(), condition.c_str(), digits.c_str(), correct.c_str(),
                correctComment);
  target.Write(block.data());
}

FileOutcome CheckFile(FileJob& job, FileOutput& output) {
  const EliminationAnswer answer = Eliminate(job);
  const FileOutcome outcome = EliminationOutcome(job, answer.elimination, false);
  if (!outcome.given) return outcome;
  const int n = job.workspace.RowCount;
  const Accuracy accuracy =
      SolutionAccuracy(job.workspace.AugmentedMatrix, n, answer.solution, answer.inverse);
  WriteCheck(accuracy, TruthOf(job, AnswerKind::Solution, answer.solution), n, job.options.plain,
             output.Result());
  return outcome;
}

// The system as W writes it; nothing is computed.
FileOutcome ConvertFile(FileJob& job, FileOutput& output) {
  output.Result().Write(DataFileText(job.workspace.RowCount, job.workspace.AugmentedMatrix));
  return FileGiven();
}

constexpr std::array kSubcommands = {
    Subcommand{"solve", "", kSolveDoes, kSolvePlainOption, SolveFile},
    Subcommand{"inverse", "", kInverseDoes, kInversePlainOption, InverseFile},
    Subcommand{"determinant", "the determinant is always in 17 characters", kDeterminantDoes,
               kDeterminantPlainOption, DeterminantFile},
    Subcommand{"check", "the check writes figures of its own", kCheckDoes, kCheckPlainOption,
               CheckFile},
    Subcommand{"convert", "convert writes the data file's own form", kConvertDoes, "", ConvertFile,
               true},
};

}  // namespace

std::span<const Subcommand> Subcommands() {
  return kSubcommands;
}

const Subcommand* FindSubcommand(std::string_view name) {
  const auto found =
      std::find_if(kSubcommands.begin(), kSubcommands.end(),
                   [name](const Subcommand& command) { return command.name == name; });
  return found == kSubcommands.end() ? nullptr : &*found;
}

std::string_view FileOperands(const Subcommand& command) {
  return command.oneFile ? "[FILE]" : "[FILE]...";
}

}  // namespace gj
