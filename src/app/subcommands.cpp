#include "app/subcommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "app/exact_answers.h"
#include "app/help_texts.h"
#include "data/data_file.h"
#include "solver/accuracy.h"

namespace gj {
namespace {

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

// The rows of columns first..last after one elimination, then, unless quiet, the warning when
// the error bound leaves fewer than kWarningDigits digits to trust and the exact answer shows that
// fewer than that are right. A good bound costs no exact solve.
template <typename Check>
FileOutcome WriteAnswer(const FileJob& job, FileOutput& output, ExactAnswer answer, int first,
                        int last, Check check) {
  Workspace& workspace = job.workspace;
  // The elimination works in place; the check needs A and B as they were.
  std::optional<AugmentedMatrix> system;
  if (!job.options.quiet) system = workspace.AugmentedMatrix;
  const FileOutcome outcome = Eliminate(job, false);
  if (!outcome.given) return outcome;
  WriteRows(output.Result(), workspace, first, last, job.options.plain);
  if (!system) return outcome;
  const Accuracy accuracy = check(*system, workspace.AugmentedMatrix, workspace.RowCount);
  if (accuracy.digits >= kWarningDigits) return outcome;
  const bool inverse = answer == ExactAnswer::Inverse;
  const Truth truth = inverse ? InverseTruth(job) : SolutionTruth(job);
  if (const std::optional<std::string> warning =
          TruthWarning(inverse ? "inverse" : "solution", truth, accuracy, workspace.RowCount)) {
    output.Warn(*warning);
  }
  return outcome;
}

// After a successful elimination column n+1 holds x and columns n+2..2n+1 the inverse.
FileOutcome SolveFile(const FileJob& job, FileOutput& output) {
  if (job.options.exact) return WriteExactAnswer(job, output, ExactAnswer::Solution);
  const int n = job.workspace.RowCount;
  return WriteAnswer(job, output, ExactAnswer::Solution, n + 1, n + 1, SolutionAccuracy);
}

FileOutcome InverseFile(const FileJob& job, FileOutput& output) {
  if (job.options.exact) return WriteExactAnswer(job, output, ExactAnswer::Inverse);
  const int n = job.workspace.RowCount;
  return WriteAnswer(job, output, ExactAnswer::Inverse, n + 2, 2 * n + 1, InverseAccuracy);
}

FileOutcome DeterminantFile(const FileJob& job, FileOutput& output) {
  if (job.options.exact) return WriteExactAnswer(job, output, ExactAnswer::Determinant);
  const FileOutcome outcome = Eliminate(job, true);
  if (!outcome.given) return outcome;
  TextTarget& result = output.Result();
  WriteFullPrecision(result, job.workspace.Determinant);
  result.Write(kScriptLineEnd);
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

FileOutcome CheckFile(const FileJob& job, FileOutput& output) {
  Workspace& workspace = job.workspace;
  const AugmentedMatrix system = workspace.AugmentedMatrix;
  const FileOutcome outcome = Eliminate(job, false);
  if (!outcome.given) return outcome;
  const Accuracy accuracy = SolutionAccuracy(system, workspace.AugmentedMatrix, workspace.RowCount);
  WriteCheck(accuracy, SolutionTruth(job), workspace.RowCount, job.options.plain, output.Result());
  return outcome;
}

// The system as W writes it; nothing is computed.
FileOutcome ConvertFile(const FileJob& job, FileOutput& output) {
  output.Result().Write(DataFileText(job.workspace.RowCount, job.workspace.AugmentedMatrix));
  return FileGiven();
}

constexpr unsigned kAnswerOptions =
    kDisplayOptions | kPlainOption | kQuietOption | kExactOption | kFractionOption | kRowsOption;

constexpr std::array kSubcommands = {
    Subcommand{"solve",
               "[-w N] [-d N] [--plain] [--quiet] [--exact [--fraction]] [--rows] [FILE]...",
               kAnswerOptions, "", kSolveDoes, kSolvePlainOption, SolveFile},
    Subcommand{"inverse",
               "[-w N] [-d N] [--plain] [--quiet] [--exact [--fraction]] [--rows] [FILE]...",
               kAnswerOptions, "", kInverseDoes, kInversePlainOption, InverseFile},
    Subcommand{"determinant", "[--plain] [--exact [--fraction]] [--rows] [FILE]...",
               kPlainOption | kExactOption | kFractionOption | kRowsOption,
               "the determinant is always in 17 characters", kDeterminantDoes,
               kDeterminantPlainOption, DeterminantFile},
    Subcommand{"check", "[--plain] [--rows] [FILE]...", kPlainOption | kRowsOption,
               "the check writes figures of its own", kCheckDoes, kCheckPlainOption, CheckFile},
    Subcommand{"convert", "[--rows] [FILE]", kRowsOption, "convert writes the data file's own form",
               kConvertDoes, "", ConvertFile, true},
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

}  // namespace gj
