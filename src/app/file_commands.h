#pragma once
// The commands for scripts: each file read as R reads the data file (or in the rows form), its
// system handed to the subcommand's handler (app/subcommands.h), the results on standard output
// with LF line ends and one line on standard error for each file that fails, which says why.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/output_buffer.h"
#include "app/script_lines.h"
#include "data/system_read.h"
#include "display/matrix_table.h"
#include "numeric/decimal_token.h"
#include "numeric/real6.h"
#include "solver/exact_solver.h"
#include "text/text_stream.h"
#include "workspace/workspace.h"

namespace gj {

struct Subcommand;

struct CommandOptions {
  const Subcommand* command = nullptr;
  // The display settings; the menu's start values when not given.
  std::optional<std::int16_t> fieldWidth;
  std::optional<std::int16_t> decimals;
  // Each value in the data file's 17-character form, with no row numbers; for check the three
  // figures alone.
  bool plain = false;
  // No warning line: of the trust, of a value below the range, of text after a number.
  bool quiet = false;
  // The menu's answer: the elimination in Real6 without row exchanges, as D, I and S give it,
  // instead of the exact answer of the numbers as written; for steps, its steps.
  bool elimination = false;
  // The exact answer, which is the default: accepted for the scripts that asked for it.
  bool exact = false;
  // Each value of the exact answer as its rational, "P/Q" or "P".
  bool fraction = false;
  // Each FILE holds the augmented matrix one row a line (data/rows_file.h).
  bool rows = false;
  // The steps on [A | I] in place of [A | B].
  bool inverse = false;
};

// What became of one file: its result was given, or it failed with the message to show.
struct FileOutcome {
  bool given = true;
  std::string message;  // "file not found", "no solution", ...
};

inline FileOutcome FileGiven() {
  return {};
}
inline FileOutcome FileFailed(std::string message) {
  return {false, std::move(message)};
}

// The name that the messages and the usage lines start with.
inline constexpr std::string_view kProgramName = "gaussjordan";

// The operand that names standard input, and how it is named in the output.
inline constexpr std::string_view kStandardInputOperand = "-";
inline constexpr std::string_view kStandardInputName = "standard input";

inline constexpr int kExitEveryFileGiven = 0;
inline constexpr int kExitSomeFileFailed = 1;

// Where a handler writes about its file: the result, which comes under the file's heading when
// more than one file is done, and warnings on standard error.
class FileOutput {
 public:
  // `name` as the messages show it (ShownName). With quiet, no warning line is written; the line
  // of a failure always is.
  FileOutput(OutputBuffer& output, int errorFd, std::string name, bool heading, bool firstBlock,
             bool quiet);
  // The result's target; the heading goes first, at the first use.
  TextTarget& Result();
  // "gaussjordan: NAME: warning: text" on standard error, after what went before on standard
  // output; nothing with quiet.
  void Warn(std::string_view text);
  // "gaussjordan: NAME: message", the line of the file's failure.
  void Fail(std::string_view message);
  bool Written() const { return written_; }

 private:
  OutputBuffer& output_;
  int errorFd_;
  std::string name_;
  bool heading_;
  bool firstBlock_;
  bool quiet_;
  bool written_ = false;
};

// One file for a handler. What no handler changes: the options, the system as read (each value
// with its token and its exact decimal) and the workspace that holds it with the display settings
// of the options. What a handler changes: the exact solver that the files of one call share.
class FileJob {
 public:
  FileJob(const CommandOptions& options, const SystemRead& read, const Workspace& workspace,
          ExactSolver& exactSolver)
      : options(options), read(read), workspace(workspace), exactSolver_(exactSolver) {}

  // The system as written (every value the exact decimal of its token), solved exactly.
  ExactSolution SolveAsWritten(ExactRequest request);
  // A proven enclosure of the inverse of A as written, from doubles, where they can give one.
  std::optional<InverseBall> BallOfInverseAsWritten();
  DisplaySettings Display() const { return {workspace.FieldWidth, workspace.Decimals}; }

  const CommandOptions& options;
  const SystemRead& read;
  const Workspace& workspace;

 private:
  ExactSolver& exactSolver_;
};

using FileHandler = FileOutcome (*)(FileJob& job, FileOutput& output);

// "gaussjordan: standard output: write error: REASON" for the errno of a failed write.
void ReportWriteError(int errorFd, int error);

// Reads each file (a path used as given; "-" is inputFd) as R reads the data file, or in the rows
// form with the option, and hands it to the command's handler; a file that fails writes one line
// "gaussjordan: FILE: MESSAGE" to errorFd and the other files are still done. Gives the exit
// status.
int RunFileCommand(const CommandOptions& options, std::span<const std::string_view> files,
                   int inputFd, int outputFd, int errorFd);

}  // namespace gj
