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

#include "app/output_buffer.h"
#include "data/system_read.h"
#include "numeric/real6.h"
#include "numeric/text_stream.h"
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
  // No warning when few digits of a solution or an inverse can be trusted.
  bool quiet = false;
  // Each FILE holds the augmented matrix one row a line (data/rows_file.h).
  bool rows = false;
};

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

// The commands write lines as shell tools do.
inline constexpr std::string_view kScriptLineEnd = "\n";

// The operand that names standard input, and how it is named in the output.
inline constexpr std::string_view kStandardInputOperand = "-";
inline constexpr std::string_view kStandardInputName = "standard input";

inline constexpr int kExitEveryFileGiven = 0;
inline constexpr int kExitSomeFileFailed = 1;

// Where a handler writes about its file: the result, which comes under the file's heading when
// more than one file is done, and warnings on standard error.
class FileOutput {
 public:
  FileOutput(OutputBuffer& output, int errorFd, std::string_view name, bool heading,
             bool firstBlock);
  // The result's target; the heading goes first, at the first use.
  TextTarget& Result();
  // "gaussjordan: NAME: message" on standard error, after what went before on standard output.
  void Warn(std::string_view message);
  bool Written() const { return written_; }
  // Why the file failed, where the failure's own words do not say it all: the failure line
  // carries it after them.
  void Explain(std::string reason) { reason_ = std::move(reason); }
  const std::string& Reason() const { return reason_; }

 private:
  OutputBuffer& output_;
  int errorFd_;
  std::string_view name_;
  bool heading_;
  bool firstBlock_;
  bool written_ = false;
  std::string reason_;
};

// One file for a handler: the options, the system as read (with each value's token) and the
// workspace that holds it, with the display settings of the options.
struct FileJob {
  const CommandOptions& options;
  const SystemRead& read;
  Workspace& workspace;
};

using FileHandler = FileOutcome (*)(const FileJob& job, FileOutput& output);

// One elimination, as D, I and S make it; a determinant out of range fails only a command that
// shows the determinant. A zero pivot explains its step to the output.
FileOutcome Eliminate(Workspace& workspace, FileOutput& output, bool showsDeterminant);

// A value in the data file's 17-character form.
void WriteFullPrecision(TextTarget& target, Real6 value);
// Rows 1..n of columns first..last: the table's rows, or with plain the bare values separated by
// one blank, each row ending in LF.
void WriteRows(TextTarget& target, const Workspace& workspace, int first, int last, bool plain);
// A figure with two significant digits: "1.2E-12".
std::string FigureText(double value);

// "gaussjordan: standard output: write error: REASON" for the errno of a failed write.
void ReportWriteError(int errorFd, int error);

// Reads each file (a path used as given; "-" is inputFd) as R reads the data file, or in the rows
// form with the option, and hands it to the command's handler; a file that fails writes one line
// "gaussjordan: FILE: MESSAGE" to errorFd and the other files are still done. Gives the exit
// status.
int RunFileCommand(const CommandOptions& options, std::span<const std::string_view> files,
                   int inputFd, int outputFd, int errorFd);

}  // namespace gj
