#include "app/command_line.h"

#include "bytes/write_all.h"

namespace gj {
namespace {

constexpr std::string_view kProgramName = "gaussjordan";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";
constexpr std::string_view kUsage = "usage: gaussjordan [--help | --version]";

constexpr std::string_view kHelp =
    R"(Usage: gaussjordan [--help | --version]

Solves a square system of linear equations A x = B of order 2 to 20 by
Gauss-Jordan elimination without row exchanges, and shows the determinant of A,
the inverse of A and the solution x. Every number is a 6-byte binary
floating-point value of about 12 significant digits. Without arguments the
program starts its menu; it reads no environment variables and no settings.

Menu keys (one key, no Enter; lower case works too):
  M  manual input: the order, then each row's coefficients and right-hand side
  C  check the system as a table and change single elements (row 0 = stop)
  R  read the system from the data file
  W  write the system to the data file
  D  determinant      I  inverse      S  solution
  F  field width of the numbers shown (1..99)
  N  number of decimals shown (-1..99; -1 = floating-point notation)
  L  name of the data file (TMP.DAT; .DAT is added to a name without a point)
  E  exit
A result or a notice waits at " CR:" for Enter. The elimination works in place:
after a successful D, I or S the system held, and what W writes, is the identity
with x as its right-hand side.

Ctrl+Z is an ordinary key. To stop the program, send it SIGTSTP from another
terminal (kill -TSTP PID); fg brings it back with its screen redrawn.

Data file: plain text, one number per line, CR LF line ends (LF alone is read
too). Line 1 is the order N; then the N*N coefficients row by row, then the N
right-hand sides, each in 17 characters such as " 2.5000000000E+00".

Scripting: when standard input is not a terminal, every byte is one keystroke,
and CR, LF or CR LF is Enter. To read SYS.DAT and show its solution:
  printf 'lsys\nrs\ne' | gaussjordan

Exit status: 0 after E; 2 for a bad argument; 255 after Ctrl+C or when the
input ends; NNN after the report "Runtime error NNN at SSSS:OOOO.".

Options:
  --help     show this text and exit
  --version  show the name and version and exit

The manual page gaussjordan(1) tells more.
)";

CommandLineAction ActionOf(std::string_view argument) {
  if (argument == kHelpOption) return CommandLineAction::Help;
  if (argument == kVersionOption) return CommandLineAction::Version;
  return CommandLineAction::UsageError;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  if (arguments.empty()) return {};
  const std::string_view first = arguments.front() != nullptr ? arguments.front() : "";
  const CommandLineAction action = ActionOf(first);
  if (action == CommandLineAction::UsageError) return {action, first};
  if (arguments.size() > 1) {
    const std::string_view extra = arguments[1] != nullptr ? arguments[1] : "";
    return {CommandLineAction::UsageError, extra};
  }
  return {action, {}};
}

std::string_view HelpText() {
  return kHelp;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + GJ_VERSION + "\n";
}

std::string UsageErrorText(const CommandLine& commandLine) {
  std::string text(kProgramName);
  text += ": unexpected argument '";
  text += commandLine.offending;
  text += "'; ";
  text += kUsage;
  text += "\n";
  return text;
}

std::optional<int> HandleCommandLine(std::span<const char* const> arguments, int outputFd,
                                     int errorFd) {
  const CommandLine commandLine = ParseCommandLine(arguments);
  switch (commandLine.action) {
    case CommandLineAction::Run:
      return std::nullopt;
    case CommandLineAction::Help:
      return WriteAll(outputFd, HelpText()) ? kExitHelpOrVersion : kExitTextNotWritten;
    case CommandLineAction::Version:
      return WriteAll(outputFd, VersionText()) ? kExitHelpOrVersion : kExitTextNotWritten;
    case CommandLineAction::UsageError:
      (void)WriteAll(errorFd, UsageErrorText(commandLine));
      return kExitUsageError;
  }
  return kExitUsageError;
}

}  // namespace gj
