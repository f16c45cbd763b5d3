#pragma once
// The options of the commands for scripts, one row each. The getopt tables, the usage lines, the
// usage errors (an option that a command does not take, two that exclude each other, one that
// goes with another) and the help lines are all made from the rows. A new option is one row here
// and what it does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_commands.h"

namespace gj {

struct Subcommand;

// OptionRow::commands of an option that every command takes.
inline constexpr std::string_view kEveryCommand = "*";

struct OptionRow {
  std::string_view longName{};  // "width" for --width
  char shortName = 0;           // 'w' for -w; 0 for none
  std::string_view
      valueName{};  // "N" for an option that takes a value; empty for one that takes none
  std::string_view valueWhat{};  // what the usage error of a value outside low..high calls it
  std::int16_t low = 0;
  std::int16_t high = 0;
  std::string_view commands{};  // the names of the commands that take it, or kEveryCommand
  // The usage error of a command that does not take it: "{commands}" stands for the names of the
  // commands that do, "{reason}" for the command's own (Subcommand::noDisplaySettings).
  std::string_view notTaken{};
  // Where more than one option is not taken, the usage error is that of the lowest rank.
  int notTakenRank = 0;
  std::string_view goesWith{};  // the long name of the option it needs, and the error without it
  std::string_view goesWithMessage{};
  // The names of the commands where it needs that option; empty: every command that takes it.
  std::string_view goesWithIn{};
  std::array<std::string_view, 3> excludes{};  // the long names of the options it excludes
  std::string_view excludesMessage{};
  // Its help text after the option's forms; a line after the first starts at the text's column.
  // Empty: the command's own line (Subcommand::plainOption).
  std::string_view help{};
  // What it does: the flag it sets or the setting it gives its value, or the command's help.
  bool CommandOptions::*flag = nullptr;
  std::optional<std::int16_t> CommandOptions::*setting = nullptr;
  bool showsHelp = false;

  // The row with the commands that take it and the usage error of another command, of that rank.
  constexpr OptionRow For(std::string_view names, std::string_view refusal, int rank) const {
    OptionRow row = *this;
    row.commands = names;
    row.notTaken = refusal;
    row.notTakenRank = rank;
    return row;
  }
  // The row with the option it goes with, and the usage error without it; in the commands
  // named, or in every command that takes it.
  constexpr OptionRow GoesWith(std::string_view name, std::string_view message,
                               std::string_view commands = {}) const {
    OptionRow row = *this;
    row.goesWith = name;
    row.goesWithMessage = message;
    row.goesWithIn = commands;
    return row;
  }
  // The row with the options it excludes, and the usage error of one of them given with it.
  constexpr OptionRow Excludes(std::array<std::string_view, 3> names,
                               std::string_view message) const {
    OptionRow row = *this;
    row.excludes = names;
    row.excludesMessage = message;
    return row;
  }
};

// An option without a value that sets a flag, for every command until For() says otherwise.
constexpr OptionRow FlagOption(std::string_view longName, bool CommandOptions::*flag,
                               std::string_view help) {
  return {.longName = longName, .commands = kEveryCommand, .help = help, .flag = flag};
}
// An option with a short form and a whole value N in low..high.
constexpr OptionRow SettingOption(std::string_view longName, char shortName,
                                  std::string_view valueWhat, std::int16_t low, std::int16_t high,
                                  std::optional<std::int16_t> CommandOptions::*setting,
                                  std::string_view help) {
  return {.longName = longName,
          .shortName = shortName,
          .valueName = "N",
          .valueWhat = valueWhat,
          .low = low,
          .high = high,
          .commands = kEveryCommand,
          .help = help,
          .setting = setting};
}

// The options as the program knows them.
std::span<const OptionRow> OptionTable();

// An option found on a command line: its row in the table, and its value.
struct GivenOption {
  std::size_t row = 0;
  std::optional<std::int16_t> value;
};

// The row of that long name; none for another.
std::optional<std::size_t> FindOption(std::span<const OptionRow> table, std::string_view longName);
// Whether the command takes the option.
bool Takes(const OptionRow& row, const Subcommand& command);
// The long name of the option that it goes with in the command; empty for none.
std::string_view GoesWith(const OptionRow& row, const Subcommand& command);
// The names of the commands that take the option: "solve, inverse and determinant".
std::string CommandsTaking(const OptionRow& row);
// The usage line after the command's name: its options, then its operands. An option that goes
// with another is shown inside that one's brackets: "[--exact [-l N]]".
std::string Synopsis(const Subcommand& command, std::span<const OptionRow> table = OptionTable());
// The help lines of the options that the command takes, in the table's order.
std::string OptionHelp(const Subcommand& command, std::span<const OptionRow> table = OptionTable());
// What is wrong with the options given to the command, if anything.
std::optional<std::string> OptionConflict(const Subcommand& command,
                                          std::span<const GivenOption> given,
                                          std::span<const OptionRow> table = OptionTable());

}  // namespace gj
