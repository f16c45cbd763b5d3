#include "app/command_line.h"

#include <getopt.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <utility>

#include "app/help_texts.h"
#include "app/menu_table.h"
#include "bytes/write_all.h"
#include "display/display_settings.h"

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
  return std::string(word) + ": " + program + " [--help | --version]\n       " + program + " " +
         names + " [OPTION]... [FILE]...\n";
}

// The codes of the long options that have no short form.
enum LongOnlyOption : int {
  kPlainCode = 256,
  kQuietCode,
  kExactCode,
  kFractionCode,
  kRowsCode,
  kHelpCode
};

constexpr std::string_view kShortOptions = ":w:d:";  // ':' first: a missing value gives ':'
constexpr std::array<option, 9> kLongOptions = {{
    {"width", required_argument, nullptr, 'w'},
    {"decimals", required_argument, nullptr, 'd'},
    {"plain", no_argument, nullptr, kPlainCode},
    {"quiet", no_argument, nullptr, kQuietCode},
    {"exact", no_argument, nullptr, kExactCode},
    {"fraction", no_argument, nullptr, kFractionCode},
    {"rows", no_argument, nullptr, kRowsCode},
    {"help", no_argument, nullptr, kHelpCode},
    {nullptr, 0, nullptr, 0},
}};

// The last line of a usage error, as GNU tools write it.
std::string TryHelpLine(const std::string& invocation) {
  return "Try '" + invocation + " --help' for more information.\n";
}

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

// One option that getopt_long found, into the command line; what was wrong with it, if anything.
std::optional<std::string> TakeOption(int code, char* const* argv, CommandLine& line) {
  switch (code) {
    case 'w':
      line.options.fieldWidth = SettingValue(optarg, kMinFieldWidth, kMaxFieldWidth);
      if (line.options.fieldWidth) return std::nullopt;
      return "field width " + Quoted(optarg) + " is not a whole number from 1 to 99";
    case 'd':
      line.options.decimals = SettingValue(optarg, kMinDecimals, kMaxDecimals);
      if (line.options.decimals) return std::nullopt;
      return "decimals " + Quoted(optarg) + " is not a whole number from -1 to 99";
    case kPlainCode:
      line.options.plain = true;
      return std::nullopt;
    case kQuietCode:
      line.options.quiet = true;
      return std::nullopt;
    case kExactCode:
      line.options.exact = true;
      return std::nullopt;
    case kFractionCode:
      line.options.fraction = true;
      return std::nullopt;
    case kRowsCode:
      line.options.rows = true;
      return std::nullopt;
    case ':':
      return "option " + Quoted(argv[optind - 1]) + " needs a value";
    default:
      return RefusedOption(argv);
  }
}

// The options given that the command does not take, or that exclude each other.
std::optional<std::string> OptionConflict(const Subcommand& command,
                                          const CommandOptions& options) {
  const bool displaySettings = options.fieldWidth || options.decimals;
  if (displaySettings && (command.options & kDisplayOptions) == 0) {
    return "no --width or --decimals: " + std::string(command.noDisplaySettings);
  }
  if (options.quiet && (command.options & kQuietOption) == 0) {
    return "--quiet is for " + CommandsTaking(kQuietOption) + ", which warn";
  }
  if (options.plain && (command.options & kPlainOption) == 0) {
    return "no --plain: " + std::string(command.noDisplaySettings);
  }
  if (displaySettings && options.plain) {
    return std::string("--plain excludes --width and --decimals");
  }
  if (options.exact && (command.options & kExactOption) == 0) {
    return "--exact is for " + CommandsTaking(kExactOption);
  }
  if (options.fraction && !options.exact) return std::string("--fraction goes with --exact");
  if (options.fraction && (displaySettings || options.plain)) {
    return std::string("--fraction excludes --width, --decimals and --plain");
  }
  return std::nullopt;
}

// The options and operands after the command's name, which stands first as getopt's argv[0].
CommandLine ParseCommand(const Subcommand& command, std::span<const char* const> arguments) {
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
  int code = 0;
  while ((code = getopt_long(argc, argv.data(), kShortOptions.data(), kLongOptions.data(),
                             nullptr)) != -1) {
    if (code == kHelpCode) {
      line.action = CommandLineAction::CommandHelp;
      return line;
    }
    if (std::optional<std::string> problem = TakeOption(code, argv.data(), line)) {
      return UsageError(&command, std::move(*problem));
    }
  }
  if (std::optional<std::string> problem = OptionConflict(command, line.options)) {
    return UsageError(&command, std::move(*problem));
  }
  for (int k = optind; k < argc; ++k) line.files.emplace_back(argv[static_cast<std::size_t>(k)]);
  if (command.oneFile && line.files.size() > 1) {
    return UsageError(&command, "extra operand " + Quoted(line.files[1]));
  }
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
        nullptr, (first.starts_with('-') ? "unknown option " : "unknown command ") + Quoted(first));
  }
  if (arguments.size() > 1) {
    return UsageError(nullptr, "unexpected argument " + Quoted(ArgumentText(arguments[1])));
  }
  CommandLine line;
  line.action = first == kHelpOption ? CommandLineAction::Help : CommandLineAction::Version;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  if (arguments.empty()) return {};
  if (const Subcommand* command = FindSubcommand(ArgumentText(arguments.front()))) {
    return ParseCommand(*command, arguments);
  }
  return ParseProgramOption(arguments);
}

std::string HelpText() {
  return ProgramUsage("Usage") + std::string(kProgramHelpHead) + MenuKeyList() +
         std::string(kProgramHelpTail);
}

std::string CommandHelpText(const Subcommand& command) {
  std::string help = "Usage: " + std::string(kProgramName) + " " + std::string(command.name) +
                     " [OPTION]... " + std::string(FileOperands(command)) + "\n\n";
  help += command.does;
  help += command.oneFile ? kOneFileHelp : kCommandCommonHelp;
  if ((command.options & kDisplayOptions) != 0) help += kDisplayOptionsHelp;
  help += command.plainOption;
  if ((command.options & kQuietOption) != 0) help += kQuietOptionHelp;
  if ((command.options & kExactOption) != 0) help += kExactOptionsHelp;
  if ((command.options & kRowsOption) != 0) help += kRowsOptionHelp;
  help += kCommandEndHelp;
  return help;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + GJ_VERSION + "\n";
}

std::string UsageErrorText(const CommandLine& commandLine) {
  std::string text(kProgramName);
  text += ": ";
  if (commandLine.command != nullptr) {
    const Subcommand& command = *commandLine.command;
    text += std::string(command.name) + ": " + commandLine.problem + "\n";
    text += "usage: " + std::string(kProgramName) + " " + std::string(command.name) + " " +
            Synopsis(command) + "\n";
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
