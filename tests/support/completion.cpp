#include "support/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

// Sources the completion file ($1), goes to the directory ($2) and completes the words after
// them. The function is the one that `complete -p` names, which also shows that it is registered.
constexpr std::string_view kComplete = R"(source "$1" || exit 1
cd "$2" || exit 1
shift 2
registered=$(complete -p gaussjordan) || exit 1
function=${registered#*-F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
"$function" gaussjordan "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" || exit 1
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
)";

}  // namespace

std::vector<std::string> CompletionsFor(const std::string& script,
                                        const std::vector<std::string>& words,
                                        const std::string& directory) {
  const TemporaryDirectory scratch;  // the shell's streams, apart from the files offered
  WriteWholeFile(scratch.File("complete"), kComplete);
  std::string command =
      "bash --norc --noprofile complete " + ShellQuoted(script) + " " + ShellQuoted(directory);
  for (const std::string& word : words) command += " " + ShellQuoted(word);
  const ProgramRun ran = RunShell(command, scratch);
  EXPECT_EQ(ran.exitCode, 0) << ran.errors;
  EXPECT_EQ(ran.errors, "");
  std::vector<std::string> offered;
  std::istringstream lines(ran.output);
  for (std::string line; std::getline(lines, line);) offered.push_back(line);
  std::ranges::sort(offered);
  return offered;
}

}  // namespace gj::test
