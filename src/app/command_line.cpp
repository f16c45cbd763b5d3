#include "app/command_line.h"

#include <getopt.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "app/help_texts.h"
#include "app/menu_table.h"
#include "bytes/shown_text.h"
#include "bytes/write_all.h"

namespace gj {
namespace {

constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

// "usage: gaussjordan [--help | --version]" and the line of the commands, after `word`.
std::string ProgramUsage(std::string_view word) {
  std::string names;
  for (const Subcommand& command : Subcommands()) {
    if (!names.empty()) names += '|';
    names += command.name;
  }
  const std::string program(kProgramName);
  const std::string indent(word.size() + 2, ' ');
  std::string commands = indent + program + " " + names + " [OPTION]...";
  // The operands go on a line of their own where the line would not fit a terminal of 80.
  constexpr std::size_t kTerminalColumns = 80;
  constexpr std::string_view kOperands = "[FILE]...";
  if (commands.size() + 1 + kOperands.size() <= kTerminalColumns) {
    commands.append(" ");
  } else {
    commands.append("\n").append(indent.size() + program.size() + 1, ' ');
  }
  commands.append(kOperands).append("\n");
  return std::string(word) + ": " + program + " [--help | --version]\n" + commands;
}

// getopt_long's code of an option with no short form: its row's index above every byte.
constexpr int kLongOnlyCodes = 256;

// getopt_long's tables, made from the rows of the options: the short letters (':' first, so that a
// missing value gives ':') and the long options, ending in a row of zeros.
class GetoptTables {
 public:
  explicit GetoptTables(std::span<const OptionRow> table) : table_(table) {
    for (const OptionRow& row : table) names_.emplace_back(row.longName);
    for (std::size_t k = 0; k < table.size(); ++k) {
      const OptionRow& row = table[k];
      const int takesValue = row.valueName.empty() ? no_argument : required_argument;
      if (row.shortName != 0) {
        shortOptions_ += row.shortName;
        if (takesValue == required_argument) shortOptions_ += ':';
      }
      longOptions_.push_back({names_[k].c_str(), takesValue, nullptr, CodeOf(k)});
    }
    longOptions_.push_back({nullptr, 0, nullptr, 0});
  }

  const char* ShortOptions() const { return shortOptions_.c_str(); }
  const option* LongOptions() const { return longOptions_.data(); }
  // The row of the code that getopt_long gave; none for ':', '?' and the like.
  std::optional<std::size_t> RowOf(int code) const {
    for (std::size_t k = 0; k < table_.size(); ++k) {
      if (CodeOf(k) == code) return k;
    }
    return std::nullopt;
  }

 private:
  int CodeOf(std::size_t k) const {
    return table_[k].shortName != 0 ? table_[k].shortName : kLongOnlyCodes + static_cast<int>(k);
  }

  std::span<const OptionRow> table_;
  std::vector<std::string> names_;
  std::string shortOptions_ = ":";
  std::vector<option> longOptions_;
};

// The last line of a usage error, as GNU tools write it.
std::string TryHelpLine(const std::string& invocation) {
  return "Try '" + invocation + " --help' for more information.\n";
}

// Starts from a new CommandLine, so options and files already parsed are dropped. A null command
// makes UsageErrorText show the program's usage instead of a command's.
CommandLine UsageError(const Subcommand* command, std::string problem) {
  CommandLine line;
  line.action = CommandLineAction::UsageError;
  line.command = command;
  line.problem = std::move(problem);
  return line;
}

// A setting's value: a whole decimal number in low..high, or nothing.
std::optional<std::int16_t> SettingValue(std::string_view text, std::int16_t low,
                                         std::int16_t high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end test is what refuses "12x",
  // which would otherwise pass as 12. A leading blank or '+' is refused as well, and a number too
  // large for int sets error. The range test comes before the cast, so the value fits in 16 bits.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

// What getopt_long refused: an option it does not know, or one with a value it takes none of
// (whose code getopt_long leaves in optopt).
std::string RefusedOption(char* const* argv, const GetoptTables& getopt) {
  const std::string_view argument = argv[optind - 1];
  if (argument.starts_with("--") && getopt.RowOf(optopt)) {
    return "option " + QuotedText(argument.substr(0, argument.find('='))) + " takes no value";
  }
  if (optopt != 0)
    return "unknown option " + QuotedText(std::string("-") + static_cast<char>(optopt));
  return "unknown option " + QuotedText(argument);
}

// One option of the table that getopt_long found, into the command line; what was wrong with its
// value, if anything.
std::optional<std::string> TakeOption(const OptionRow& row, std::size_t index, CommandLine& line) {
  GivenOption given{index, std::nullopt};
  if (!row.valueName.empty()) {
    given.value = SettingValue(optarg, row.low, row.high);
    if (!given.value) {
      return std::string(row.valueWhat) + " " + QuotedText(optarg) +
             " is not a whole number from " + std::to_string(row.low) + " to " +
             std::to_string(row.high);
    }
    if (row.setting != nullptr) line.options.*row.setting = given.value;
  }
  if (row.flag != nullptr) line.options.*row.flag = true;
  line.given.push_back(given);
  return std::nullopt;
}

// The options and operands after the command's name, which stands first as getopt's argv[0].
CommandLine ParseCommand(const Subcommand& command, std::span<const char* const> arguments,
                         std::span<const OptionRow> table) {
  // getopt_long reorders the pointers (never the strings) and wants them ending in a null.
  std::vector<char*> argv;
  for (const char* argument : arguments) {
    argv.push_back(const_cast<char*>(argument != nullptr ? argument : ""));
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());

  CommandLine line;
  line.action = CommandLineAction::Command;
  line.command = &command;
  line.options.command = &command;
  optind = 0;  // a fresh scan, which also looks at POSIXLY_CORRECT again
  opterr = 0;  // the messages are ours
  const GetoptTables getopt(table);
  int code = 0;
  while ((code = getopt_long(argc, argv.data(), getopt.ShortOptions(), getopt.LongOptions(),
                             nullptr)) != -1) {
    const std::optional<std::size_t> row = getopt.RowOf(code);
    if (!row) {
      return UsageError(&command, code == ':'
                                      ? "option " + QuotedText(argv[optind - 1]) + " needs a value"
                                      : RefusedOption(argv.data(), getopt));
    }
    if (table[*row].showsHelp) {
      line.action = CommandLineAction::CommandHelp;
      return line;
    }
    if (std::optional<std::string> problem = TakeOption(table[*row], *row, line)) {
      return UsageError(&command, std::move(*problem));
    }
  }
  if (std::optional<std::string> problem = OptionConflict(command, line.given, table)) {
    return UsageError(&command, std::move(*problem));
  }
  for (int k = optind; k < argc; ++k) line.files.emplace_back(argv[static_cast<std::size_t>(k)]);
  if (command.oneFile && line.files.size() > 1) {
    return UsageError(&command, "extra operand " + QuotedText(line.files[1]));
  }
  return line;
}

// A string_view must not be built from a null pointer, so null reads as empty text.
std::string_view ArgumentText(const char* argument) {
  return argument != nullptr ? argument : "";
}

// --help or --version, alone.
CommandLine ParseProgramOption(std::span<const char* const> arguments) {
  const std::string_view first = ArgumentText(arguments.front());
  if (first != kHelpOption && first != kVersionOption) {
    return UsageError(nullptr, (first.starts_with('-') ? "unknown option " : "unknown command ") +
                                   QuotedText(first));
  }
  if (arguments.size() > 1) {
    return UsageError(nullptr, "unexpected argument " + QuotedText(ArgumentText(arguments[1])));
  }
  CommandLine line;
  line.action = first == kHelpOption ? CommandLineAction::Help : CommandLineAction::Version;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments,
                             std::span<const OptionRow> table) {
  if (arguments.empty()) return {};
  if (const Subcommand* command = FindSubcommand(ArgumentText(arguments.front()))) {
    return ParseCommand(*command, arguments, table);
  }
  return ParseProgramOption(arguments);
}

std::string HelpText() {
  return ProgramUsage("Usage") + std::string(kProgramHelpHead) + MenuKeyList() +
         std::string(kProgramHelpTail);
}

std::string CommandHelpText(const Subcommand& command, std::span<const OptionRow> table) {
  std::string help = "Usage: " + std::string(kProgramName) + " " + std::string(command.name) +
                     " [OPTION]... " + std::string(FileOperands(command)) + "\n\n";
  help += command.does;
  help += command.oneFile ? kOneFileHelp : kCommandCommonHelp;
  help += OptionHelp(command, table);
  help += kCommandEndHelp;
  return help;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + GJ_VERSION + "\n";
}

std::string UsageErrorText(const CommandLine& commandLine, std::span<const OptionRow> table) {
  std::string text(kProgramName);
  text += ": ";
  if (commandLine.command != nullptr) {
    const Subcommand& command = *commandLine.command;
    text += std::string(command.name) + ": " + commandLine.problem + "\n";
    text += "usage: " + std::string(kProgramName) + " " + std::string(command.name) + " " +
            Synopsis(command, table) + "\n";
    return text + TryHelpLine(std::string(kProgramName) + " " + std::string(command.name));
  }
  text += commandLine.problem + "\n";
  text += ProgramUsage("usage");
  return text + TryHelpLine(std::string(kProgramName));
}

std::optional<int> HandleCommandLine(std::span<const char* const> arguments, int inputFd,
                                     int outputFd, int errorFd) {
  const CommandLine commandLine = ParseCommandLine(arguments);
  const auto writeText = [outputFd, errorFd](std::string_view text) {
    if (WriteAll(outputFd, text)) return kExitHelpOrVersion;
    // errno is read straight after the failed write, before another call can change it.
    ReportWriteError(errorFd, errno);
    return kExitTextNotWritten;
  };
  switch (commandLine.action) {
    case CommandLineAction::Run:
      return std::nullopt;
    case CommandLineAction::Help:
      return writeText(HelpText());
    case CommandLineAction::Version:
      return writeText(VersionText());
    case CommandLineAction::CommandHelp:
      // ParseCommand sets the command before it can choose CommandHelp, so the pointer is not null
      // here.
      return writeText(CommandHelpText(*commandLine.command));
    case CommandLineAction::Command:
      return RunFileCommand(commandLine.options, commandLine.files, inputFd, outputFd, errorFd);
    // The result of this write is ignored, since the exit code is the same whether or not the
    // message got out.
    case CommandLineAction::UsageError:
      (void)WriteAll(errorFd, UsageErrorText(commandLine));
      return kExitUsageError;
  }
  // Each action above returns, so this is reached only by a value outside the enumeration.
  return kExitUsageError;
}

}  // namespace gj
