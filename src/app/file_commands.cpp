#include "app/file_commands.h"

#include <signal.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/exact_answers.h"
#include "app/subcommands.h"
#include "bytes/write_all.h"
#include "data/data_file.h"
#include "data/system_stream.h"
#include "numeric/real_text.h"
#include "solver/gauss_jordan.h"
#include "solver/matrix_table.h"

namespace gj {
namespace {

constexpr std::string_view kMessagePrefix = "gaussjordan: ";

void WriteMessage(int errorFd, std::string_view name, std::string_view message) {
  std::string line(kMessagePrefix);
  line.append(name).append(": ").append(message).append(kScriptLineEnd);
  (void)WriteAll(errorFd, line);
}

std::string_view DisplayName(std::string_view operand) {
  return operand == kStandardInputOperand ? kStandardInputName : operand;
}

// The operand's system, read with every rule of R; each "-" takes the next system of standard
// input.
SystemRead ReadOperand(std::string_view operand, SystemStream& standardInput) {
  if (operand != kStandardInputOperand) return ReadSystemFile(std::string(operand));
  return standardInput.Next();
}

// A file size limit on standard output shows as a failed write (EFBIG) with its message, as in
// the menu, not as the end of the program.
class IgnoredFileSizeSignal {
 public:
  IgnoredFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~IgnoredFileSizeSignal() { sigaction(SIGXFSZ, &previous_, nullptr); }
  IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
  IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

// The reader's outcome in the words of a shell message; given when the whole system was read.
FileOutcome ReadOutcome(const SystemRead& read) {
  switch (read.problem) {
    case ReadProblem::None:
      return FileGiven();
    case ReadProblem::OpenFailed:
      return FileFailed(read.error == ENOENT || read.error == ENOTDIR ? "file not found"
                                                                      : "file not readable");
    case ReadProblem::ReadFailed:
      return FileFailed("file not readable");
    default:
      return FileFailed("file format or data incorrect");
  }
}

}  // namespace

FileOutput::FileOutput(OutputBuffer& output, int errorFd, std::string_view name, bool heading,
                       bool firstBlock)
    : output_(output), errorFd_(errorFd), name_(name), heading_(heading), firstBlock_(firstBlock) {}

TextTarget& FileOutput::Result() {
  if (!written_ && heading_) {
    if (!firstBlock_) output_.Write(kScriptLineEnd);
    output_.Write("==> ");
    output_.Write(name_);
    output_.Write(" <==\n");
  }
  written_ = true;
  return output_;
}

void FileOutput::Warn(std::string_view message) {
  // What went before stands before the message, also where both streams are one.
  output_.Flush();
  WriteMessage(errorFd_, name_, message);
}

FileOutcome Eliminate(const FileJob& job, bool showsDeterminant) {
  Workspace& workspace = job.workspace;
  const Elimination elimination = GaussJordan(workspace.RowCount, workspace.AugmentedMatrix);
  workspace.Determinant = elimination.determinant;
  workspace.Solved = elimination.Solved();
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
  const ExactSolution exact = SolveAsWritten(job, ExactRequest{false, false});
  return FileFailed(exact.outcome == ExactOutcome::Regular ? "no solution; --exact solves it"
                                                           : "no solution");
}

void WriteFullPrecision(TextTarget& target, Real6 value) {
  WriteRealField(target, value, kFullPrecisionWidth, kFloatingPointNotation);
}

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

std::string FigureText(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1E", value);
  return text.data();
}

int RunFileCommand(const CommandOptions& options, std::span<const std::string_view> files,
                   int inputFd, int outputFd, int errorFd) {
  constexpr std::array<std::string_view, 1> kStandardInputOnly = {kStandardInputOperand};
  const std::span<const std::string_view> operands = files.empty() ? kStandardInputOnly : files;
  const bool headings = operands.size() > 1;

  Workspace workspace;
  InitWorkspace(workspace);
  workspace.FieldWidth = options.fieldWidth.value_or(workspace.FieldWidth);
  workspace.Decimals = options.decimals.value_or(workspace.Decimals);

  const IgnoredFileSizeSignal fileSizeLimit;
  SystemStream standardInput(inputFd);
  OutputBuffer output(outputFd);
  ExactSolver exactSolver;
  int status = kExitEveryFileGiven;
  bool firstBlock = true;
  for (const std::string_view operand : operands) {
    const std::string_view name = DisplayName(operand);
    const SystemRead read = ReadOperand(operand, standardInput);
    FileOutcome outcome = ReadOutcome(read);
    FileOutput file(output, errorFd, name, headings, firstBlock);
    if (outcome.given) {
      PutIntoSystem(read, workspace.RowCount, workspace.AugmentedMatrix);
      outcome = options.command->handler(FileJob{options, read, workspace, exactSolver}, file);
    }
    if (file.Written()) firstBlock = false;
    if (!outcome.given) {
      file.Warn(outcome.message);
      status = kExitSomeFileFailed;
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
