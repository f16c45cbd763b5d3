#pragma once
// The commands for scripts, one row each: the name, the options it takes, its usage line and help
// text, and the handler that turns one file's system into its result. A new command is one row
// here and its handler.

#include <span>
#include <string>
#include <string_view>

#include "app/file_commands.h"

namespace gj {

// The options that a command may take, as bits.
enum OptionBit : unsigned {
  kDisplayOptions = 1u << 0,  // --width and --decimals
  kPlainOption = 1u << 1,
  kQuietOption = 1u << 2,
  kExactOption = 1u << 3,  // --exact, and --fraction with it
  kRowsOption = 1u << 4,
};

struct Subcommand {
  std::string_view name;
  unsigned options;  // the OptionBits it takes
  // Why it takes no --width and --decimals (or no --plain), where it takes none.
  std::string_view noDisplaySettings;
  std::string_view does;         // the help text of what it prints
  std::string_view plainOption;  // the help line of its --plain
  FileHandler handler;
  bool oneFile = false;  // it takes one FILE at most: its output is one data file
};

std::span<const Subcommand> Subcommands();
// The command of that name; none for another word.
const Subcommand* FindSubcommand(std::string_view name);
// The command's operands: "[FILE]..." or "[FILE]".
std::string_view FileOperands(const Subcommand& command);
// The usage line after the command's name: its options, then its operands.
std::string Synopsis(const Subcommand& command);
// The names of the commands that take the option: "solve, inverse and determinant".
std::string CommandsTaking(OptionBit option);

// solve and inverse warn when fewer digits than this can be trusted.
inline constexpr int kWarningDigits = 4;

}  // namespace gj
