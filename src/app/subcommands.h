#pragma once
// The commands for scripts, one row each: the name, the options it takes, its usage line and help
// text, and the handler that turns one file's system into its result. A new command is one row
// here and its handler.

#include <span>
#include <string_view>

#include "app/file_commands.h"

namespace gj {

// The options that a command may take, as bits.
enum OptionBit : unsigned {
  kWidthOption = 1u << 0,
  kDecimalsOption = 1u << 1,
  kPlainOption = 1u << 2,
  kQuietOption = 1u << 3,
  kExactOption = 1u << 4,
  kFractionOption = 1u << 5,
  kRowsOption = 1u << 6,
};
inline constexpr unsigned kDisplayOptions = kWidthOption | kDecimalsOption;

struct Subcommand {
  std::string_view name;
  std::string_view synopsis;  // the usage line after the name
  unsigned options;           // the OptionBits it takes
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

// solve and inverse warn when fewer digits than this can be trusted.
inline constexpr int kWarningDigits = 4;

}  // namespace gj
