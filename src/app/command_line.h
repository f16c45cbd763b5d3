#pragma once
// The program's arguments: none starts the menu program; --help and --version print a text and
// end; anything else is a usage error.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gj {

enum class CommandLineAction { Run, Help, Version, UsageError };

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  std::string_view offending;  // the argument that made the usage error, or empty
};

inline constexpr int kExitHelpOrVersion = 0;
inline constexpr int kExitTextNotWritten = 1;
inline constexpr int kExitUsageError = 2;

// The arguments after the program name.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

std::string_view HelpText();
std::string VersionText();
// One line: what was wrong and the usage.
std::string UsageErrorText(const CommandLine& commandLine);

// Acts on the arguments after the program name: writes the help or version text to outputFd, or
// the usage error to errorFd, and gives the exit code; gives nothing when the program should run.
std::optional<int> HandleCommandLine(std::span<const char* const> arguments, int outputFd,
                                     int errorFd);

}  // namespace gj
