#pragma once
// The commands for scripts: the solution, the inverse, the determinant or the accuracy check of
// data files, on standard output with LF line ends, without the menu.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace gj {

enum class FileCommand : std::uint8_t { Solve, Inverse, Determinant, Check };

struct CommandOptions {
  FileCommand command = FileCommand::Solve;
  // The display settings; the menu's start values when not given.
  std::optional<std::int16_t> fieldWidth;
  std::optional<std::int16_t> decimals;
  // Each value in the data file's 17-character form, with no row numbers; for check the three
  // figures alone.
  bool plain = false;
  // No warning when few digits of a solution or an inverse can be trusted.
  bool quiet = false;
};

// solve and inverse warn when fewer digits than this can be trusted.
inline constexpr int kWarningDigits = 4;

// The operand that names standard input, and how it is named in the output.
inline constexpr std::string_view kStandardInputOperand = "-";
inline constexpr std::string_view kStandardInputName = "standard input";

inline constexpr int kExitEveryFileGiven = 0;
inline constexpr int kExitSomeFileFailed = 1;

// Reads each file (a path used as given; "-" is inputFd) as R reads the data file, eliminates
// once and writes the command's result to outputFd; with more than one file each result is a
// block under a line "==> FILE <==". A file that fails writes one line "gaussjordan: FILE:
// MESSAGE" to errorFd and the other files are still done. solve and inverse follow a result that
// can be trusted to fewer than kWarningDigits digits with a warning line on errorFd, unless
// quiet. Gives the exit status.
int RunFileCommand(const CommandOptions& options, std::span<const std::string_view> files,
                   int inputFd, int outputFd, int errorFd);

}  // namespace gj
