/*
 * Keeps one constant table of options and derives from it the usage line, the help lines and the
 * usage errors of every subcommand. Takes and GoesWith answer for one row and one command, and the
 * text builders and OptionConflict rest on those two answers. An option is identified by its
 * position in the table, so the given options must hold indexes into the same table that is passed
 * along with them. Row order also matters: it orders the synopsis and the help, and decides which
 * of several conflicts is reported.
 */
#include "app/option_table.h"

#include <algorithm>

#include "app/subcommands.h"
#include "display/matrix_table.h"

namespace gj {
namespace {

// The column where the text of a help line starts.
constexpr std::size_t kHelpTextColumn = 20;

constexpr std::string_view kDisplayRefusal = "no --width or --decimals: {reason}";
constexpr std::string_view kDisplayWithElimination = "--width and --decimals go with --elimination";

// The names in these strings are matched as text at run time against the subcommands' names and
// the rows' long names, so renaming either means changing them here too. The number that ends each
// For() is the rank by which OptionConflict picks one refusal among several.
constexpr std::array kOptionTable = {
    SettingOption("width", 'w', "field width", kMinFieldWidth, kMaxFieldWidth,
                  &CommandOptions::fieldWidth, "the field width of each value, 1..99 (default 10)")
        .For("solve inverse steps", kDisplayRefusal, 0)
        .GoesWith("elimination", kDisplayWithElimination, "steps"),
    SettingOption("decimals", 'd', "decimals", kMinDecimals, kMaxDecimals,
                  &CommandOptions::decimals,
                  "the decimals of each value, -1..99 (default 4);\n"
                  "-1 selects floating-point notation")
        .For("solve inverse steps", kDisplayRefusal, 0)
        .GoesWith("elimination", kDisplayWithElimination, "steps"),
    // Its help line is each command's own.
    FlagOption("plain", &CommandOptions::plain, "")
        .For("solve inverse determinant check", "no --plain: {reason}", 2)
        .Excludes({"width", "decimals"}, "--plain excludes --width and --decimals"),
    FlagOption("quiet", &CommandOptions::quiet, "no warning line on standard error")
        .For("solve inverse determinant", "--quiet is for {commands}, which warn", 1),
    FlagOption("inverse", &CommandOptions::inverse,
               "the steps on [A | I], which end with [I | the inverse]")
        .For("steps", "--inverse is for {commands}", 5),
    FlagOption("elimination", &CommandOptions::elimination,
               "the menu's elimination instead: without row exchanges, in\n"
               "6-byte values, digit for digit as D, I and S show it")
        .For("solve inverse determinant steps", "--elimination is for {commands}", 3)
        .Excludes({"exact", "fraction"}, "--elimination excludes --exact and --fraction"),
    FlagOption("exact", &CommandOptions::exact,
               "the exact answer, which is the default (kept for scripts)")
        .For("solve inverse determinant", "--exact is for {commands}", 3),
    FlagOption("fraction", &CommandOptions::fraction, "each value as its exact fraction P/Q or P")
        .For("solve inverse determinant", "--fraction is for {commands}", 4)
        .Excludes({"width", "decimals", "plain"},
                  "--fraction excludes --width, --decimals and --plain"),
    FlagOption("rows", &CommandOptions::rows,
               "read FILE as rows: the augmented matrix one row a line, A's\n"
               "N coefficients and then B, separated by blanks, tabs or a\n"
               "comma (as in a CSV file); N rows, N from 2 to 20; empty\n"
               "lines and lines that begin with # are skipped"),
    OptionRow{.longName = "help",
              .commands = kEveryCommand,
              .help = "show this text and exit",
              .showsHelp = true},
};

// Whether the command is one of the names, separated by blanks.
bool Names(std::string_view names, const Subcommand& command) {
  // Each pass compares one whole name, so a part of a name does not match; an empty list names no
  // command.
  while (!names.empty()) {
    const std::size_t end = std::min(names.find(' '), names.size());
    if (names.substr(0, end) == command.name) return true;
    // The last name has no blank after it; the min keeps the removal within the view, which
    // remove_prefix requires.
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return false;
}

// A row of nullopt, from a long name that the table lacks, counts as not given.
bool IsGiven(std::span<const GivenOption> given, std::optional<std::size_t> row) {
  return row && std::ranges::any_of(given, [row](const GivenOption& g) { return g.row == *row; });
}

// The text with "{name}" put in its place.
std::string Substituted(std::string_view text, std::string_view name, std::string_view value) {
  std::string result(text);
  std::string placeholder("{");
  placeholder.append(name).append("}");
  // Only the first placeholder is replaced, and a text without it comes back unchanged, so a
  // refusal may use either placeholder, both or neither.
  if (const std::size_t at = result.find(placeholder); at != std::string::npos) {
    result.replace(at, placeholder.size(), value);
  }
  return result;
}

// For --quiet given to check this yields "--quiet is for solve, inverse and determinant, which
// warn".
std::string NotTakenMessage(const OptionRow& row, const Subcommand& command) {
  return Substituted(Substituted(row.notTaken, "commands", CommandsTaking(row)), "reason",
                     command.noDisplaySettings);
}

// "-w N" or "--plain", as a usage line shows the option.
std::string UsageForm(const OptionRow& row) {
  std::string form;
  if (row.shortName != 0) {
    form.append(1, '-').append(1, row.shortName);
  } else {
    form.append("--").append(row.longName);
  }
  if (!row.valueName.empty()) form.append(row.shortName != 0 ? " " : "=").append(row.valueName);
  return form;
}

// "  -w, --width=N     the field width..." with the text's further lines at its column.
std::string HelpLine(const OptionRow& row) {
  // Both forms are six characters wide, so the long names line up whether or not there is a short
  // one.
  std::string line = row.shortName != 0 ? std::string{' ', ' ', '-', row.shortName, ',', ' '}
                                        : std::string(6, ' ');
  line.append("--").append(row.longName);
  if (!row.valueName.empty()) line.append("=").append(row.valueName);
  // Forms that reach the text's column leave the text a line of its own, as GNU tools do.
  if (line.size() + 2 > kHelpTextColumn) {
    // "      --elimination" is 19 characters, and 19 + 2 passes 20, so its text moves down; "  -d,
    // --decimals=N" is 18 and just stays, with two blanks before the text.
    line.append("\n").append(kHelpTextColumn, ' ');
  } else {
    line.append(kHelpTextColumn - line.size(), ' ');
  }
  for (const char c : row.help) {
    line += c;
    if (c == '\n') line.append(kHelpTextColumn, ' ');
  }
  return line.append("\n");
}

}  // namespace

std::span<const OptionRow> OptionTable() {
  return kOptionTable;
}

std::optional<std::size_t> FindOption(std::span<const OptionRow> table, std::string_view longName) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k].longName == longName) return k;
  }
  return std::nullopt;
}

bool Takes(const OptionRow& row, const Subcommand& command) {
  return row.commands == kEveryCommand || Names(row.commands, command);
}

// With --width, steps gets "elimination" and solve gets an empty name, since goesWithIn lists
// steps alone.
std::string_view GoesWith(const OptionRow& row, const Subcommand& command) {
  const bool here = row.goesWithIn.empty() || Names(row.goesWithIn, command);
  return here ? row.goesWith : std::string_view();
}

std::string CommandsTaking(const OptionRow& row) {
  std::vector<std::string_view> names;
  // The names come in the order of Subcommands(), not in that of the row's own list.
  for (const Subcommand& command : Subcommands()) {
    if (Takes(row, command)) names.push_back(command.name);
  }
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The last name is joined by " and ", the ones before it by commas; a single name stands
    // alone.
    if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
    text += names[k];
  }
  return text;
}

std::string Synopsis(const Subcommand& command, std::span<const OptionRow> table) {
  std::string synopsis;
  for (const OptionRow& row : table) {
    // An option that needs another here is left to the inner loop, which puts it in that one's
    // brackets. For steps the result is "[--inverse] [--elimination [-w N] [-d N]] [--rows]
    // [FILE]".
    if (row.showsHelp || !GoesWith(row, command).empty() || !Takes(row, command)) continue;
    synopsis.append("[").append(UsageForm(row));
    for (const OptionRow& inner : table) {
      if (GoesWith(inner, command) == row.longName && Takes(inner, command)) {
        synopsis.append(" [").append(UsageForm(inner)).append("]");
      }
    }
    synopsis.append("] ");
  }
  return synopsis.append(FileOperands(command));
}

std::string OptionHelp(const Subcommand& command, std::span<const OptionRow> table) {
  std::string help;
  for (const OptionRow& row : table) {
    if (!Takes(row, command)) continue;
    if (row.help.empty()) {
      // The command's own text goes in as it stands: no column layout and no line end are added.
      help.append(command.plainOption);
    } else {
      help.append(HelpLine(row));
    }
  }
  return help;
}

// Options that the command does not take are reported before any conflict between options, so the
// second loop deals only with options that the command takes.
std::optional<std::string> OptionConflict(const Subcommand& command,
                                          std::span<const GivenOption> given,
                                          std::span<const OptionRow> table) {
  const OptionRow* refused = nullptr;
  for (const GivenOption& option : given) {
    const OptionRow& row = table[option.row];
    // The strict comparison keeps the first one given among equal ranks. With --quiet and -w given
    // to convert, rank 0 beats rank 1 and the error is about --width.
    if (!Takes(row, command) && (refused == nullptr || row.notTakenRank < refused->notTakenRank)) {
      refused = &row;
    }
  }
  if (refused != nullptr) return NotTakenMessage(*refused, command);
  // Walking the table instead of the given options makes the error independent of their order on
  // the command line.
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (!IsGiven(given, k)) continue;
    const OptionRow& row = table[k];
    const std::string_view needed = GoesWith(row, command);
    if (!needed.empty() && !IsGiven(given, FindOption(table, needed))) {
      return std::string(row.goesWithMessage);
    }
    // An exclusion needs to stand on only one of the two rows, because each given row is visited:
    // --exact lists nothing, yet --elimination's row finds it. Unused places in the array are
    // empty and skipped.
    for (const std::string_view excluded : row.excludes) {
      if (!excluded.empty() && IsGiven(given, FindOption(table, excluded))) {
        return std::string(row.excludesMessage);
      }
    }
  }
  return std::nullopt;
}

}  // namespace gj
