#include "app/subcommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/answer_text.h"
#include "app/exact_answers.h"
#include "app/help_texts.h"
#include "app/steps_text.h"
#include "data/data_file.h"
#include "solver/accuracy.h"
#include "solver/gauss_jordan.h"

namespace gj {
namespace {

// What follows the zero pivot's message where the matrix as written is regular: solve, inverse
// and determinant solve it without --elimination; check points to solve.
constexpr std::string_view kSolvedWithoutElimination = "; without --elimination it is solved";
constexpr std::string_view kSolveGivesIt = "; solve gives the exact answer";

// The outcome of one elimination, as D, I and S give it; a determinant out of range fails only a
// command that shows the determinant. A zero pivot tells its step, and where the matrix as
// written is regular, `regularHint` after it.
FileOutcome EliminationOutcome(FileJob& job, const Elimination& elimination, bool showsDeterminant,
                               std::string_view regularHint) {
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
    message += regularHint;
  }
  return FileFailed(message);
}

// The job's system eliminated once; the workspace keeps it as read.
EliminationAnswer Eliminate(const FileJob& job) {
  return SolveSystem(job.workspace.RowCount, job.workspace.AugmentedMatrix);
}

// The warning of --elimination when fewer than kWarningDigits significant digits of its answer
// are right, against the exact answer of the system as written.
std::optional<std::string> TruthWarning(AnswerKind kind, const Truth& truth,
                                        const Accuracy& accuracy, int n) {
  if (truth.singular) {
    return "the matrix as written is singular (rank " + std::to_string(truth.rank) + " of " +
           std::to_string(n) + "); the elimination's answer is not one";
  }
  if (truth.digits >= kWarningDigits) return std::nullopt;
  const std::string subject = "the elimination's " + std::string(AnswerName(kind));
  const std::string right = truth.digits == 0 ? "no digit of " + subject + " is right"
                            : truth.digits == 1
                                ? "only 1 significant digit of " + subject + " is right"
                                : "only " + std::to_string(truth.digits) +
                                      " significant digits of " + subject + " are right";
  return right + " (condition " + FigureText(accuracy.condition) + ")";
}

// solve, inverse and determinant with --elimination: the menu's answer of one elimination, then,
// unless quiet, the warning when fewer than kWarningDigits digits of it are right. x and the
// inverse are measured against the exact answer only where the error bound leaves kWarningDigits
// digits or fewer to trust, so that a good bound costs no exact solve; the determinant always.
FileOutcome WriteEliminationAnswer(FileJob& job, FileOutput& output, AnswerKind kind) {
  const EliminationAnswer answer = Eliminate(job);
  const bool determinant = kind == AnswerKind::Determinant;
  const FileOutcome outcome =
      EliminationOutcome(job, answer.elimination, determinant, kSolvedWithoutElimination);
  if (!outcome.given) return outcome;
  const AugmentedMatrix& system = job.workspace.AugmentedMatrix;
  const int n = job.workspace.RowCount;
  const RealTable determinantTable(1, 1, {answer.elimination.determinant});
  const RealTable& shown = kind == AnswerKind::Solution  ? answer.solution
                           : kind == AnswerKind::Inverse ? answer.inverse
                                                         : determinantTable;
  if (determinant) {
    WriteDeterminantLine(output.Result(), answer.elimination.determinant);
  } else {
    WriteRows(output.Result(), shown, job.Display(), job.options.plain);
  }
  // Quiet drops the warning, and with it the exact solve that it needs.
  if (job.options.quiet) return outcome;
  // Judged against the numbers as written, the rounding of their decimals counted.
  const std::span<const DecimalToken> written = job.read.values.Exacts();
  const Accuracy accuracy =
      kind == AnswerKind::Solution
          ? SolutionAccuracy(system, n, answer.solution, answer.inverse, written)
          : InverseAccuracy(system, n, answer.inverse, written);
  if (!determinant && accuracy.digits > kWarningDigits) return outcome;
  if (const std::optional<std::string> warning =
          TruthWarning(kind, TruthOf(job, kind, shown), accuracy, n)) {
    output.Warn(*warning);
  }
  return outcome;
}

// The exact answer by default, the menu's with --elimination.
FileOutcome WriteAnswer(FileJob& job, FileOutput& output, AnswerKind kind) {
  if (job.options.elimination) return WriteEliminationAnswer(job, output, kind);
  return WriteExactAnswer(job, output, kind);
}

FileOutcome SolveFile(FileJob& job, FileOutput& output) {
  return WriteAnswer(job, output, AnswerKind::Solution);
}

FileOutcome InverseFile(FileJob& job, FileOutput& output) {
  return WriteAnswer(job, output, AnswerKind::Inverse);
}

FileOutcome DeterminantFile(FileJob& job, FileOutput& output) {
  return WriteAnswer(job, output, AnswerKind::Determinant);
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
  const FileOutcome outcome = EliminationOutcome(job, answer.elimination, false, kSolveGivesIt);
  if (!outcome.given) return outcome;
  const int n = job.workspace.RowCount;
  const Accuracy accuracy = SolutionAccuracy(job.workspace.AugmentedMatrix, n, answer.solution,
                                             answer.inverse, job.read.values.Exacts());
  WriteCheck(accuracy, TruthOf(job, AnswerKind::Solution, answer.solution), n, job.options.plain,
             output.Result());
  return outcome;
}

// The system as W writes it; nothing is computed. Where the 17-character form changes a value
// as written, a warning says how many.
FileOutcome ConvertFile(FileJob& job, FileOutput& output) {
  output.Result().Write(DataFileText(job.workspace.RowCount, job.workspace.AugmentedMatrix));
  const std::size_t losing = ValuesLosingDigits(job.read.values);
  if (losing != 0) {
    output.Warn(std::to_string(losing) +
                (losing == 1 ? " value loses digits" : " values lose digits") +
                " in the data file's form; the system written is not the one read");
  }
  return FileGiven();
}

// The steps of the system as written, exactly, or the elimination's in the display settings;
// every system read has its steps.
FileOutcome StepsFile(FileJob& job, FileOutput& output) {
  const StepsSide side = job.options.inverse ? StepsSide::Inverse : StepsSide::Solution;
  const int n = job.workspace.RowCount;
  if (job.options.elimination) {
    WriteEliminationSteps(output.Result(), n, job.workspace.AugmentedMatrix, side, job.Display());
  } else {
    WriteExactSteps(output.Result(), n, job.read.values.Exacts(), side);
  }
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
    Subcommand{"steps", "steps writes matrices of its own", kStepsDoes, "", StepsFile, true},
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
