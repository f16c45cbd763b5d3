#pragma once
// The commands for scripts, one row each: the name, its help text, and the handler that turns one
// file's system into its result. A new command is one row here and its handler; the options it
// takes name it (app/option_table.h), and its usage line is made from them.

#include <span>
#include <string>
#include <string_view>

#include "app/file_commands.h"

namespace gj {

struct Subcommand {
  std::string_view name;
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

// With --elimination, solve, inverse and determinant warn when fewer digits than this are right.
inline constexpr int kWarningDigits = 4;

}  // namespace gj
