#include "app/subcommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "app/help_texts.h"
#include "data/data_file.h"
#include "solver/accuracy.h"

namespace gj {
namespace {

// The warning of solve and inverse: how many digits of the answer can be trusted.
std::string WarningText(std::string_view answer, const Accuracy& accuracy) {
  const std::string subject(answer);
  std::string text = accuracy.digits == 0
                         ? "warning: no digit of the " + subject
                         : "warning: only about " + std::to_string(accuracy.digits) +
                               (accuracy.digits == 1 ? " digit" : " digits") + " of the " + subject;
  return text + " can be trusted (condition " + FigureText(accuracy.condition) + ")";
}

// The rows of columns first..last after one elimination, then, unless quiet, the warning when
// the check finds fewer than kWarningDigits digits to trust.
template <typename Check>
FileOutcome WriteAnswer(const FileJob& job, FileOutput& output, std::string_view answer, int first,
                        int last, Check check) {
  Workspace& workspace = job.workspace;
  // The elimination works in place; the check needs A and B as they were.
  std::optional<AugmentedMatrix> system;
  if (!job.options.quiet) system = workspace.AugmentedMatrix;
  const FileOutcome outcome = Eliminate(workspace, output, false);
  if (outcome != FileOutcome::Given) return outcome;
  WriteRows(output.Result(), workspace, first, last, job.options.plain);
  if (system) {
    const Accuracy accuracy = check(*system, workspace.AugmentedMatrix, workspace.RowCount);
    if (accuracy.digits < kWarningDigits) output.Warn(WarningText(answer, accuracy));
  }
  return FileOutcome::Given;
}

// After a successful elimination column n+1 holds x and columns n+2..2n+1 the inverse.
FileOutcome SolveFile(const FileJob& job, FileOutput& output) {
  const int n = job.workspace.RowCount;
  return WriteAnswer(job, output, "solution", n + 1, n + 1, SolutionAccuracy);
}

FileOutcome InverseFile(const FileJob& job, FileOutput& output) {
  const int n = job.workspace.RowCount;
  return WriteAnswer(job, output, "inverse", n + 2, 2 * n + 1, InverseAccuracy);
}

FileOutcome DeterminantFile(const FileJob& job, FileOutput& output) {
  const FileOutcome outcome = Eliminate(job.workspace, output, true);
  if (outcome != FileOutcome::Given) return outcome;
  TextTarget& result = output.Result();
  WriteFullPrecision(result, job.workspace.Determinant);
  result.Write(kScriptLineEnd);
  return FileOutcome::Given;
}

// One fact a line, its name first.
void WriteCheck(const Accuracy& accuracy, int n, bool plain, TextTarget& target) {
  const std::string residual = FigureText(accuracy.residual);
  const std::string condition = FigureText(accuracy.condition);
  const std::string digits = std::to_string(accuracy.digits);
  if (plain) {
    target.Write(residual + "\n" + condition + "\n" + digits + "\n");
    return;
  }
  std::array<char, 256> block{};
  std::snprintf(block.data(), block.size(),
                "order      %d\n"
                "residual   %-8s max |B - A x| / (|A| |x| + |B|), summed exactly\n"
                "condition  %-8s |A| |inverse|, the inverse that the elimination left\n"
                "digits     %-8s significant digits of x that can be trusted\n",
                n, residual.c_str(), condition.c_str(), digits.c_str());
  target.Write(block.data());
}

FileOutcome CheckFile(const FileJob& job, FileOutput& output) {
  Workspace& workspace = job.workspace;
  const AugmentedMatrix system = workspace.AugmentedMatrix;
  const FileOutcome outcome = Eliminate(workspace, output, false);
  if (outcome != FileOutcome::Given) return outcome;
  const Accuracy accuracy = SolutionAccuracy(system, workspace.AugmentedMatrix, workspace.RowCount);
  WriteCheck(accuracy, workspace.RowCount, job.options.plain, output.Result());
  return FileOutcome::Given;
}

// The system as W writes it; nothing is computed.
FileOutcome ConvertFile(const FileJob& job, FileOutput& output) {
  output.Result().Write(DataFileText(job.workspace.RowCount, job.workspace.AugmentedMatrix));
  return FileOutcome::Given;
}

constexpr unsigned kAnswerOptions = kDisplayOptions | kPlainOption | kQuietOption | kRowsOption;

constexpr std::array kSubcommands = {
    Subcommand{"solve", "[-w N] [-d N] [--plain] [--quiet] [--rows] [FILE]...", kAnswerOptions, "",
               kSolveDoes, kSolvePlainOption, SolveFile},
    Subcommand{"inverse", "[-w N] [-d N] [--plain] [--quiet] [--rows] [FILE]...", kAnswerOptions,
               "", kInverseDoes, kInversePlainOption, InverseFile},
    Subcommand{"determinant", "[--plain] [--rows] [FILE]...", kPlainOption | kRowsOption,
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
