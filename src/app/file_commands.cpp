#include "app/file_commands.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/output_buffer.h"
#include "bytes/write_all.h"
#include "data/data_file.h"
#include "data/file_source.h"
#include "numeric/number_text.h"
#include "solver/accuracy.h"
#include "solver/gauss_jordan.h"
#include "solver/matrix_table.h"
#include "workspace/workspace.h"

namespace gj {
namespace {

// The commands write lines as shell tools do.
constexpr std::string_view kScriptLineEnd = "\n";
constexpr std::string_view kMessagePrefix = "gaussjordan: ";

// What became of one file; every outcome but Given fails the file.
enum class FileOutcome : std::uint8_t {
  Given,
  NotFound,
  NotReadable,
  FormatIncorrect,
  NoSolution,
  NumberOutOfRange,
  DeterminantOutOfRange,
};

// The menu's notices, in the words of a shell message.
std::string_view MessageOf(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Given:
      break;
    case FileOutcome::NotFound:
      return "file not found";
    case FileOutcome::NotReadable:
      return "file not readable";
    case FileOutcome::FormatIncorrect:
      return "file format or data incorrect";
    case FileOutcome::NoSolution:
      return "no solution";
    case FileOutcome::NumberOutOfRange:
      return "number out of range";
    case FileOutcome::DeterminantOutOfRange:
      return "determinant out of range";
  }
  return "";
}

FileOutcome OpenFailure(int error) {
  return error == ENOENT || error == ENOTDIR ? FileOutcome::NotFound : FileOutcome::NotReadable;
}

// The operand's system, read with every rule of R into the workspace.
FileOutcome ReadOperand(std::string_view operand, int inputFd, Workspace& workspace) {
  FileSource file;
  if (operand == kStandardInputOperand) {
    file.Borrow(inputFd);
  } else if (!file.Open(std::string(operand))) {
    return OpenFailure(file.OpenError());
  }
  const bool ok = ReadSystem(file, workspace);
  if (file.ReadFailed()) return FileOutcome::NotReadable;
  return ok ? FileOutcome::Given : FileOutcome::FormatIncorrect;
}

// One elimination, as D, I and S make it. A determinant out of range fails only the command that
// shows it.
FileOutcome Eliminate(FileCommand command, Workspace& workspace) {
  const EliminationResult result = GaussJordan(workspace.RowCount, workspace.AugmentedMatrix,
                                               workspace.Determinant, workspace.Solved);
  switch (result) {
    case EliminationResult::Solved:
      return FileOutcome::Given;
    case EliminationResult::SolvedDeterminantOutOfRange:
      return command == FileCommand::Determinant ? FileOutcome::DeterminantOutOfRange
                                                 : FileOutcome::Given;
    case EliminationResult::ZeroPivot:
      return FileOutcome::NoSolution;
    case EliminationResult::Overflow:
      return FileOutcome::NumberOutOfRange;
  }
  return FileOutcome::NoSolution;
}

void WriteFullPrecision(TextTarget& target, Real6 value) {
  WriteRealField(target, value, kFullPrecisionWidth, kFloatingPointNotation);
}

// Rows 1..n of columns first..last: the table's rows, or with plain the bare values separated by
// one blank.
void WriteRows(TextTarget& target, const Workspace& workspace, int first, int last, bool plain) {
  const AugmentedMatrix& matrix = workspace.AugmentedMatrix;
  for (int i = 1; i <= workspace.RowCount; ++i) {
    if (plain) {
      for (int c = first; c <= last; ++c) {
        if (c > first) target.Write(" ");
        WriteFullPrecision(target, matrix(i, c));
      }
    } else {
      PrintTableRow(target, matrix, i, static_cast<std::int8_t>(first),
                    static_cast<std::int8_t>(last), workspace.FieldWidth, workspace.Decimals);
    }
    target.Write(kScriptLineEnd);
  }
}

// A figure of the check with two significant digits: "1.2E-12".
std::string FigureText(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1E", value);
  return text.data();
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

// After a successful elimination column n+1 holds x and columns n+2..2n+1 the inverse.
void WriteResult(const CommandOptions& options, const Workspace& workspace,
                 const std::optional<Accuracy>& accuracy, TextTarget& target) {
  const int n = workspace.RowCount;
  switch (options.command) {
    case FileCommand::Solve:
      return WriteRows(target, workspace, n + 1, n + 1, options.plain);
    case FileCommand::Inverse:
      return WriteRows(target, workspace, n + 2, 2 * n + 1, options.plain);
    case FileCommand::Determinant:
      WriteFullPrecision(target, workspace.Determinant);
      target.Write(kScriptLineEnd);
      return;
    case FileCommand::Check:
      return WriteCheck(*accuracy, n, options.plain, target);
  }
}

// The check of the answer that the command shows, when it has one to make.
std::optional<Accuracy> CheckAnswer(const CommandOptions& options, const AugmentedMatrix& system,
                                    const Workspace& workspace) {
  const int n = workspace.RowCount;
  switch (options.command) {
    case FileCommand::Solve:
      if (options.quiet) break;
      [[fallthrough]];
    case FileCommand::Check:
      return SolutionAccuracy(system, workspace.AugmentedMatrix, n);
    case FileCommand::Inverse:
      if (options.quiet) break;
      return InverseAccuracy(system, workspace.AugmentedMatrix, n);
    case FileCommand::Determinant:
      break;
  }
  return std::nullopt;
}

std::string WarningText(FileCommand command, const Accuracy& accuracy) {
  const std::string answer = command == FileCommand::Inverse ? "inverse" : "solution";
  std::string text = accuracy.digits == 0
                         ? "warning: no digit of the " + answer
                         : "warning: only about " + std::to_string(accuracy.digits) +
                               (accuracy.digits == 1 ? " digit" : " digits") + " of the " + answer;
  return text + " can be trusted (condition " + FigureText(accuracy.condition) + ")";
}

void WriteMessage(int errorFd, std::string_view name, std::string_view message) {
  std::string line(kMessagePrefix);
  line.append(name).append(": ").append(message).append(kScriptLineEnd);
  (void)WriteAll(errorFd, line);
}

std::string_view DisplayName(std::string_view operand) {
  return operand == kStandardInputOperand ? kStandardInputName : operand;
}

}  // namespace

int RunFileCommand(const CommandOptions& options, std::span<const std::string_view> files,
                   int inputFd, int outputFd, int errorFd) {
  constexpr std::array<std::string_view, 1> kStandardInputOnly = {kStandardInputOperand};
  const std::span<const std::string_view> operands = files.empty() ? kStandardInputOnly : files;
  const bool headings = operands.size() > 1;

  Workspace workspace;
  InitWorkspace(workspace);
  workspace.FieldWidth = options.fieldWidth.value_or(workspace.FieldWidth);
  workspace.Decimals = options.decimals.value_or(workspace.Decimals);

  OutputBuffer output(outputFd);
  int status = kExitEveryFileGiven;
  bool firstBlock = true;
  for (const std::string_view operand : operands) {
    FileOutcome outcome = ReadOperand(operand, inputFd, workspace);
    // The elimination works in place; the check needs A and B as they were.
    const AugmentedMatrix system = workspace.AugmentedMatrix;
    if (outcome == FileOutcome::Given) outcome = Eliminate(options.command, workspace);
    const std::string_view name = DisplayName(operand);
    if (outcome != FileOutcome::Given) {
      // What went before stands before the message, also where both streams are one.
      output.Flush();
      WriteMessage(errorFd, name, MessageOf(outcome));
      status = kExitSomeFileFailed;
    } else {
      if (headings) {
        if (!firstBlock) output.Write(kScriptLineEnd);
        output.Write("==> ");
        output.Write(name);
        output.Write(" <==\n");
      }
      firstBlock = false;
      const std::optional<Accuracy> accuracy = CheckAnswer(options, system, workspace);
      WriteResult(options, workspace, accuracy, output);
      if (accuracy && options.command != FileCommand::Check && accuracy->digits < kWarningDigits) {
        output.Flush();
        WriteMessage(errorFd, name, WarningText(options.command, *accuracy));
      }
    }
    if (output.Failed()) break;
  }
  if (!output.Flush()) {
    WriteMessage(errorFd, "standard output",
                 "write error: " + std::string(std::strerror(output.Error())));
    return kExitSomeFileFailed;
  }
  return status;
}

}  // namespace gj
