#include "app/file_commands.h"

#include <signal.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/subcommands.h"
#include "bytes/shown_text.h"
#include "bytes/write_all.h"
#include "data/data_file.h"
#include "data/system_stream.h"
#include "numeric/token_read.h"

namespace gj {
namespace {

// What the messages of a data file that looks written as rows end with.
constexpr std::string_view kRowsHint = "; --rows reads rows of numbers";

// "A(i, j)", or "B(i)" for column n + 1.
std::string CellName(const CellIndex& cell, int n) {
  if (cell.column > n) return "B(" + std::to_string(cell.row) + ")";
  return "A(" + std::to_string(cell.row) + ", " + std::to_string(cell.column) + ")";
}

// Why the reader refused a token, as its conversion says it.
std::string RefusedTokenReason(const SystemRead& read) {
  switch (read.conversion) {
    case ConversionStatus::BeyondRange:
      return QuotedText(read.token) + " is beyond the range";
    case ConversionStatus::TooManyDigits:
      return QuotedText(read.token) + " has too many digits";
    default:
      break;
  }
  if (read.problem == ReadProblem::OrderRefused) {
    return "the order " + QuotedText(read.token) + " is not a whole number";
  }
  return QuotedText(read.token) + " is not a number";
}

std::string DataEndReason(const SystemRead& read) {
  if (!read.orderAccepted) {
    return read.rowsForm ? "the data ends before the first row" : "the data ends before the order";
  }
  const std::size_t count = read.values.Count();
  return "the data ends after " + std::to_string(count) + " of " +
         std::to_string(read.ValuesExpected()) + " values; " +
         CellName(read.CellOf(count), read.order) + " is missing";
}

std::string RowLengthReason(const SystemRead& read) {
  const std::string numbers =
      std::to_string(read.rowNumbers) + (read.rowNumbers == 1 ? " number, " : " numbers, ");
  if (!read.orderAccepted) {
    return numbers + std::to_string(MinRows + 1) + " to " + std::to_string(MaxRows + 1) +
           " expected";
  }
  return numbers + std::to_string(read.order + 1) + " expected";
}

// Where and why the reading stopped, after "file format or data incorrect".
std::string FormatReason(const SystemRead& read) {
  std::string reason;
  switch (read.problem) {
    case ReadProblem::OrderRefused:
    case ReadProblem::ValueRefused:
      reason = RefusedTokenReason(read);
      break;
    case ReadProblem::OrderOutOfRange:
      reason = "the order " + EscapedText(read.token) + " (read as " + std::to_string(read.order) +
               ") is outside " + std::to_string(MinRows) + " to " + std::to_string(MaxRows);
      break;
    case ReadProblem::DataEnded:
      reason = DataEndReason(read);
      break;
    case ReadProblem::RowLength:
      reason = RowLengthReason(read);
      break;
    case ReadProblem::TooManyRows:
      reason = "more than " + std::to_string(read.order) + " rows";
      break;
    case ReadProblem::FileChanged:  // read without its lock: no line to name
      return "the file changed while it was read";
    case ReadProblem::OrderTooLong:
    case ReadProblem::ValueTooLong: {
      const std::size_t limit =
          read.problem == ReadProblem::OrderTooLong ? kIntegerTokenLimit : kRealTokenLimit;
      reason = QuotedText(read.token + "...") + " is longer than " + std::to_string(limit) +
               " characters";
      break;
    }
    default:
      return {};
  }
  std::string text = "line " + std::to_string(read.line) + ": " + reason;
  // A file written as rows, read as a data file, usually fails so.
  if (!read.rowsForm && read.orderLineHoldsRow) text += kRowsHint;
  return text;
}

void WriteMessage(int errorFd, std::string_view name, std::string_view message) {
  std::string line(kProgramName);
  line.append(": ").append(name).append(": ").append(message).append(kScriptLineEnd);
  (void)WriteAll(errorFd, line);
}

// The operand as the messages and the headings name it: no byte of a file name reaches the
// terminal as it is where it could steer it.
std::string DisplayName(std::string_view operand) {
  return operand == kStandardInputOperand ? std::string(kStandardInputName) : ShownName(operand);
}

constexpr std::string_view kUnlockedWarning = "read without its lock (another process holds it)";

// The operand's system, read with every rule of R, or of the rows form; each "-" takes the next
// system of standard input.
SystemRead ReadOperand(std::string_view operand, SystemStream& standardInput, SystemForm form) {
  if (operand != kStandardInputOperand) return ReadSystemFile(std::string(operand), form);
  return standardInput.Next(form);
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

// The reader's outcome in the words of a shell message, the menu's notice first, then why: the
// system's reason a file cannot be read, or where and why its content was refused. Given when the
// whole system was read.
FileOutcome ReadOutcome(const SystemRead& read) {
  switch (read.problem) {
    case ReadProblem::None:
      return FileGiven();
    case ReadProblem::OpenFailed:
      if (read.error == ENOENT || read.error == ENOTDIR) return FileFailed("file not found");
      [[fallthrough]];
    case ReadProblem::ReadFailed:
      return FileFailed("file not readable: " + std::string(std::strerror(read.error)));
    default:
      break;
  }
  const std::string reason = FormatReason(read);
  return FileFailed(reason.empty() ? "file format or data incorrect"
                                   : "file format or data incorrect: " + reason);
}

}  // namespace

FileOutput::FileOutput(OutputBuffer& output, int errorFd, std::string name, bool heading,
                       bool firstBlock, bool quiet)
    : output_(output),
      errorFd_(errorFd),
      name_(std::move(name)),
      heading_(heading),
      firstBlock_(firstBlock),
      quiet_(quiet) {}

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

void FileOutput::Warn(std::string_view text) {
  if (quiet_) return;
  Fail(std::string("warning: ").append(text));
}

void FileOutput::Fail(std::string_view message) {
  // What went before stands before the message, also where both streams are one.
  output_.Flush();
  WriteMessage(errorFd_, name_, message);
}

namespace {

// What the files of one call share: the workspace, the one reader of standard input, the output,
// the exact solver, and whether a block has been written yet.
class CommandRun {
 public:
  CommandRun(const CommandOptions& options, int inputFd, int outputFd, int errorFd, bool headings)
      : options_(options),
        errorFd_(errorFd),
        headings_(headings),
        form_(options.rows ? SystemForm::Rows : SystemForm::DataFile),
        standardInput_(inputFd),
        output_(outputFd) {
    InitWorkspace(workspace_);
    workspace_.FieldWidth = options.fieldWidth.value_or(workspace_.FieldWidth);
    workspace_.Decimals = options.decimals.value_or(workspace_.Decimals);
  }

  // One file's work: read it, hand its system to the command, and write its result or the line
  // of its failure. True when its result was given.
  bool DoFile(std::string_view operand) {
    const SystemRead read = ReadOperand(operand, standardInput_, form_);
    FileOutcome outcome = ReadOutcome(read);
    FileOutput file(output_, errorFd_, DisplayName(operand), headings_, firstBlock_,
                    options_.quiet);
    if (outcome.given) {
      PutIntoSystem(read, workspace_.RowCount, workspace_.AugmentedMatrix);
      FileJob job(options_, read, workspace_, exactSolver_);
      outcome = options_.command->handler(job, file);
      // The system came whole from a read without the lock, of a file that held still meanwhile.
      if (read.unlocked) file.Warn(kUnlockedWarning);
      if (read.textAfterNumberLine != 0) {
        file.Warn("line " + std::to_string(read.textAfterNumberLine) +
                  ": text after the number is ignored" + std::string(kRowsHint));
      }
    }
    if (file.Written()) firstBlock_ = false;
    if (!outcome.given) file.Fail(outcome.message);
    return outcome.given;
  }

  bool OutputFailed() const { return output_.Failed(); }

  // Writes what is left; the exit status.
  int Finish(bool everyFileGiven) {
    if (!output_.Flush()) {
      ReportWriteError(errorFd_, output_.Error());
      return kExitSomeFileFailed;
    }
    return everyFileGiven ? kExitEveryFileGiven : kExitSomeFileFailed;
  }

 private:
  const CommandOptions& options_;
  int errorFd_;
  bool headings_;
  SystemForm form_;
  SystemStream standardInput_;
  OutputBuffer output_;
  Workspace workspace_;
  ExactSolver exactSolver_;
  bool firstBlock_ = true;
};

}  // namespace

int RunFileCommand(const CommandOptions& options, std::span<const std::string_view> files,
                   int inputFd, int outputFd, int errorFd) {
  constexpr std::array<std::string_view, 1> kStandardInputOnly = {kStandardInputOperand};
  const std::span<const std::string_view> operands = files.empty() ? kStandardInputOnly : files;
  const IgnoredFileSizeSignal fileSizeLimit;
  CommandRun run(options, inputFd, outputFd, errorFd, operands.size() > 1);
  bool everyFileGiven = true;
  for (const std::string_view operand : operands) {
    everyFileGiven = run.DoFile(operand) && everyFileGiven;
    if (run.OutputFailed()) break;
  }
  return run.Finish(everyFileGiven);
}

ExactSolution FileJob::SolveAsWritten(ExactRequest request) {
  return exactSolver_.Solve(workspace.RowCount, read.values.Exacts(), request);
}

std::optional<InverseBall> FileJob::BallOfInverseAsWritten() {
  return exactSolver_.BallOfInverseOf(workspace.RowCount, read.values.Exacts());
}

void ReportWriteError(int errorFd, int error) {
  WriteMessage(errorFd, "standard output", "write error: " + std::string(std::strerror(error)));
}

}  // namespace gj
