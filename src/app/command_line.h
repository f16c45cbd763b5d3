#pragma once
// The program's arguments: none starts the menu program; --help and --version print a text and
// end; a command for scripts (solve, inverse, determinant, check, convert: app/subcommands.h)
// with its options and files runs that command; anything else is a usage error, whose text ends
// with the way to the help.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_commands.h"
#include "app/option_table.h"
#include "app/subcommands.h"

namespace gj {

enum class CommandLineAction { Run, Help, Version, UsageError, Command, CommandHelp };

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  // The command, for Command, CommandHelp and a usage error in a command's arguments.
  const Subcommand* command = nullptr;
  CommandOptions options;
  std::vector<GivenOption> given;       // the options, in their order
  std::vector<std::string_view> files;  // the operands, in their order
  std::string problem;                  // what made the usage error
};

inline constexpr int kExitHelpOrVersion = 0;
inline constexpr int kExitTextNotWritten = 1;
inline constexpr int kExitUsageError = 2;

// The arguments after the program name. A command's options are parsed as GNU getopt_long
// parses them: options and operands in any order unless POSIXLY_CORRECT is set, "--" ends the
// options, "-w10", "--width=10" and "--width 10" alike.
// The options are those of the table.
CommandLine ParseCommandLine(std::span<const char* const> arguments,
                             std::span<const OptionRow> table = OptionTable());

std::string HelpText();
// The help of one command ("gaussjordan solve --help").
std::string CommandHelpText(const Subcommand& command,
                            std::span<const OptionRow> table = OptionTable());
std::string VersionText();
// What was wrong, then the usage of the program or of the command.
std::string UsageErrorText(const CommandLine& commandLine,
                           std::span<const OptionRow> table = OptionTable());

// Acts on the arguments after the program name: writes the help or version text to outputFd, or
// the usage error to errorFd, or runs the command on its files; gives the exit code. Gives
// nothing when the menu program should run.
std::optional<int> HandleCommandLine(std::span<const char* const> arguments, int inputFd,
                                     int outputFd, int errorFd);

}  // namespace gj
