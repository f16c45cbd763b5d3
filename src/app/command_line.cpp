#include "app/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "bytes/write_all.h"
#include "solver/matrix_table.h"

namespace gj {
namespace {

constexpr std::string_view kProgramName = "gaussjordan";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";
constexpr std::string_view kProgramUsage =
    "usage: gaussjordan [--help | --version]\n"
    "       gaussjordan solve|inverse|determinant|check [OPTION]... [FILE]...\n";

constexpr std::string_view kHelp =
    R"(Usage: gaussjordan [--help | --version]
       gaussjordan solve|inverse|determinant|check [OPTION]... [FILE]...

Solves a square system of linear equations A x = B of order 2 to 20 by
Gauss-Jordan elimination without row exchanges, and shows the determinant of A,
the inverse of A and the solution x. Every number is a 6-byte binary
floating-point value of about 12 significant digits. Without arguments the
program starts its menu, which reads no environment variables and no settings.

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

Commands for scripts: solve, inverse and determinant read each FILE (a path as
given; - or no FILE: standard input) as R reads the data file, and print the
solution, the inverse or the determinant on standard output, with LF line ends
and no menu; check prints how far the solution can be trusted. Their options:
gaussjordan solve --help. For example:
  gaussjordan solve -w 12 -d -1 examples/SYSTEM3.DAT

Scripting the menu: when standard input is not a terminal, every byte is one
keystroke, and CR, LF or CR LF is Enter. To read SYS.DAT and show its solution:
  printf 'lsys\nrs\ne' | gaussjordan

Exit status: 0 after E, or when a command gave the result of every FILE; 1 when
a FILE failed; 2 for a bad argument; 255 after Ctrl+C or when the input ends;
NNN after the report "Runtime error NNN at SSSS:OOOO.".

Options:
  --help     show this text and exit
  --version  show the name and version and exit

The manual page gaussjordan(1) tells more.
)";

// What tells one command from another in its help and its usage line.
struct CommandText {
  FileCommand command;
  std::string_view name;
  std::string_view synopsis;  // after the command's name
  std::string_view does;      // what it prints
  std::string_view options;   // its option lines, --help apart
  // Why it takes no --width and --decimals; empty when it takes them.
  std::string_view noDisplaySettings;
  bool takesQuiet;
};

constexpr std::string_view kDisplayOptions =
    R"(  -w, --width=N     the field width of each value, 1..99 (default 10)
  -d, --decimals=N  the decimals of each value, -1..99 (default 4);
                    -1 selects floating-point notation
)";

constexpr std::string_view kQuietOption =
    R"(      --quiet       no warning when few digits can be trusted
)";

constexpr std::array kCommandTexts = {
    CommandText{FileCommand::Solve, "solve", "[-w N] [-d N] [--plain] [--quiet] [FILE]...",
                R"(Solves A x = B of each FILE by the elimination of S, and prints the rows of
the solution x as the S screen shows them for the same field width and decimals.
When fewer than 4 digits of x can be trusted (see gaussjordan check --help), a
warning line follows on standard error; the exit status stays 0.
)",
                R"(      --plain       each value in the data file's 17-character form, one a
                    line, with no row numbers
)",
                "", true},
    CommandText{FileCommand::Inverse, "inverse", "[-w N] [-d N] [--plain] [--quiet] [FILE]...",
                R"(Inverts A of each FILE by the elimination of I, and prints the rows of the
inverse as the I screen shows them for the same field width and decimals.
When fewer than 4 digits of the inverse X can be trusted (the residual of
A X = I and the condition, as gaussjordan check works them out), a warning line
follows on standard error; the exit status stays 0.
)",
                R"(      --plain       each row on a line, its values in the data file's
                    17-character form separated by a blank, with no row numbers
)",
                "", true},
    CommandText{FileCommand::Determinant, "determinant", "[--plain] [FILE]...",
                R"(Computes the determinant of A of each FILE by the elimination of D, and prints
it as D does after "DETERMINANT = ": 17 characters, a blank or - first.
)",
                R"(      --plain       accepted; the determinant is always in that form
)",
                "the determinant is always in 17 characters", false},
    CommandText{FileCommand::Check, "check", "[--plain] [FILE]...",
                R"(Solves A x = B of each FILE as solve does and prints how far x can be trusted,
one fact a line, its name first:
  order      N
  residual   max |B - A x| / (|A| |x| + |B|), B - A x summed exactly from the
             numbers as they are held; |.| is the largest row sum of magnitudes
  condition  |A| |X|, X the inverse that the elimination left
  digits     the significant digits of x that can be trusted, 0 to 11: the
             largest d with condition x residual at most 10^-d
)",
                R"(      --plain       the residual, the condition and the digits alone, one a line
)",
                "the check writes figures of its own", false},
};

constexpr std::string_view kCommandCommon =
    R"(
Each FILE is a path used as given; - or no FILE reads standard input. It is read
as the menu's R reads the data file. With more than one FILE, each result comes
under a line "==> FILE <==", after an empty line but the first.

Options:
)";

constexpr std::string_view kCommandEnd = R"(      --help        show this text and exit

Exit status: 0 when every FILE gave its result; 1 when any failed, which writes
"gaussjordan: FILE: MESSAGE" on standard error; 2 for a usage error.
)";

const CommandText& TextOf(FileCommand command) {
  return *std::find_if(kCommandTexts.begin(), kCommandTexts.end(),
                       [command](const CommandText& text) { return text.command == command; });
}

const CommandText* FindCommand(std::string_view name) {
  const auto found = std::find_if(kCommandTexts.begin(), kCommandTexts.end(),
                                  [name](const CommandText& text) { return text.name == name; });
  return found == kCommandTexts.end() ? nullptr : &*found;
}

// The codes of the long options that have no short form.
enum LongOnlyOption : int { kPlainCode = 256, kQuietCode, kHelpCode };

constexpr std::string_view kShortOptions = ":w:d:";  // ':' first: a missing value gives ':'
constexpr std::array<option, 6> kLongOptions = {{
    {"width", required_argument, nullptr, 'w'},
    {"decimals", required_argument, nullptr, 'd'},
    {"plain", no_argument, nullptr, kPlainCode},
    {"quiet", no_argument, nullptr, kQuietCode},
    {"help", no_argument, nullptr, kHelpCode},
    {nullptr, 0, nullptr, 0},
}};

CommandLine UsageError(std::optional<FileCommand> command, std::string problem) {
  CommandLine line;
  line.action = CommandLineAction::UsageError;
  line.command = command;
  line.problem = std::move(problem);
  return line;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append("'").append(text).append("'");
  return quoted;
}

// A setting's value: a whole decimal number in low..high, or nothing.
std::optional<std::int16_t> SettingValue(std::string_view text, std::int16_t low,
                                         std::int16_t high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

// What getopt_long refused: an option it does not know, or one with a value it takes none of.
std::string RefusedOption(char* const* argv) {
  const std::string_view argument = argv[optind - 1];
  if (optopt >= kPlainCode) {
    return "option " + Quoted(argument.substr(0, argument.find('='))) + " takes no value";
  }
  if (optopt != 0) return "unknown option " + Quoted(std::string("-") + static_cast<char>(optopt));
  return "unknown option " + Quoted(argument);
}

// The options and operands after the command's name, which stands first as getopt's argv[0].
CommandLine ParseCommand(const CommandText& text, std::span<const char* const> arguments) {
  // getopt_long reorders the pointers (never the strings) and wants them ending in a null.
  std::vector<char*> argv;
  for (const char* argument : arguments) {
    argv.push_back(const_cast<char*>(argument != nullptr ? argument : ""));
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());

  CommandLine line;
  line.action = CommandLineAction::Command;
  line.command = text.command;
  line.options.command = text.command;
  optind = 0;  // a fresh scan, which also looks at POSIXLY_CORRECT again
  opterr = 0;  // the messages are ours
  int code = 0;
  while ((code = getopt_long(argc, argv.data(), kShortOptions.data(), kLongOptions.data(),
                             nullptr)) != -1) {
    switch (code) {
      case 'w':
        line.options.fieldWidth = SettingValue(optarg, kMinFieldWidth, kMaxFieldWidth);
        if (!line.options.fieldWidth) {
          return UsageError(text.command, "field width " + Quoted(optarg) +
                                              " is not a whole number from 1 to 99");
        }
        break;
      case 'd':
        line.options.decimals = SettingValue(optarg, kMinDecimals, kMaxDecimals);
        if (!line.options.decimals) {
          return UsageError(text.command,
                            "decimals " + Quoted(optarg) + " is not a whole number from -1 to 99");
        }
        break;
      case kPlainCode:
        line.options.plain = true;
        break;
      case kQuietCode:
        line.options.quiet = true;
        break;
      case kHelpCode:
        line.action = CommandLineAction::CommandHelp;
        return line;
      case ':':
        return UsageError(text.command, "option " + Quoted(argv[optind - 1]) + " needs a value");
      default:
        return UsageError(text.command, RefusedOption(argv.data()));
    }
  }
  const bool displaySettings = line.options.fieldWidth || line.options.decimals;
  if (displaySettings && !text.noDisplaySettings.empty()) {
    return UsageError(text.command,
                      "no --width or --decimals: " + std::string(text.noDisplaySettings));
  }
  if (line.options.quiet && !text.takesQuiet) {
    return UsageError(text.command, "--quiet is for solve and inverse, which warn");
  }
  if (displaySettings && line.options.plain) {
    return UsageError(text.command, "--plain excludes --width and --decimals");
  }
  for (int k = optind; k < argc; ++k) line.files.emplace_back(argv[static_cast<std::size_t>(k)]);
  return line;
}

std::string_view ArgumentText(const char* argument) {
  return argument != nullptr ? argument : "";
}

// --help or --version, alone.
CommandLine ParseProgramOption(std::span<const char* const> arguments) {
  const std::string_view first = ArgumentText(arguments.front());
  if (first != kHelpOption && first != kVersionOption) {
    return UsageError(
        std::nullopt,
        (first.starts_with('-') ? "unknown option " : "unknown command ") + Quoted(first));
  }
  if (arguments.size() > 1) {
    return UsageError(std::nullopt, "unexpected argument " + Quoted(ArgumentText(arguments[1])));
  }
  CommandLine line;
  line.action = first == kHelpOption ? CommandLineAction::Help : CommandLineAction::Version;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  if (arguments.empty()) return {};
  if (const CommandText* command = FindCommand(ArgumentText(arguments.front()))) {
    return ParseCommand(*command, arguments);
  }
  return ParseProgramOption(arguments);
}

std::string_view HelpText() {
  return kHelp;
}

std::string CommandHelpText(FileCommand command) {
  const CommandText& text = TextOf(command);
  std::string help = "Usage: gaussjordan " + std::string(text.name) + " [OPTION]... [FILE]...\n\n";
  help += text.does;
  help += kCommandCommon;
  if (text.noDisplaySettings.empty()) help += kDisplayOptions;
  help += text.options;
  if (text.takesQuiet) help += kQuietOption;
  help += kCommandEnd;
  return help;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + GJ_VERSION + "\n";
}

std::string UsageErrorText(const CommandLine& commandLine) {
  std::string text(kProgramName);
  text += ": ";
  if (commandLine.command) {
    const CommandText& command = TextOf(*commandLine.command);
    text += std::string(command.name) + ": " + commandLine.problem + "\n";
    text += "usage: gaussjordan " + std::string(command.name) + " " +
            std::string(command.synopsis) + "\n";
    return text;
  }
  text += commandLine.problem + "\n";
  text += kProgramUsage;
  return text;
}

std::optional<int> HandleCommandLine(std::span<const char* const> arguments, int inputFd,
                                     int outputFd, int errorFd) {
  const CommandLine commandLine = ParseCommandLine(arguments);
  const auto writeText = [outputFd](std::string_view text) {
    return WriteAll(outputFd, text) ? kExitHelpOrVersion : kExitTextNotWritten;
  };
  switch (commandLine.action) {
    case CommandLineAction::Run:
      return std::nullopt;
    case CommandLineAction::Help:
      return writeText(HelpText());
    case CommandLineAction::Version:
      return writeText(VersionText());
    case CommandLineAction::CommandHelp:
      return writeText(CommandHelpText(*commandLine.command));
    case CommandLineAction::Command:
      return RunFileCommand(commandLine.options, commandLine.files, inputFd, outputFd, errorFd);
    case CommandLineAction::UsageError:
      (void)WriteAll(errorFd, UsageErrorText(commandLine));
      return kExitUsageError;
  }
  return kExitUsageError;
}

}  // namespace gj
