/*
 * Runs a command line through sh in a caller's directory, passing the streams through files there,
 * and quotes words and looks up programs for such lines.
 */
#include "support/run_shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace gj::test {

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // reopens: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "";
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    const std::string_view directory = directories.substr(0, colon);
    const std::string candidate =
        std::string(directory.empty() ? "." : directory) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    directories.remove_prefix(colon == std::string_view::npos ? directories.size() : colon + 1);
  }
  return false;
}

ProgramRun RunShell(const std::string& command, const TemporaryDirectory& directory,
                    std::string_view input) {
  WriteWholeFile(directory.File(".input"), input);
  // The cd comes first because the stream files are named relative to the directory; the
  // parentheses make the redirections cover a compound command as a whole.
  const std::string line = "cd " + ShellQuoted(directory.Path()) +
                           " && GAUSSJORDAN=" + ShellQuoted(GAUSSJORDAN_BINARY) +
                           " && export GAUSSJORDAN && (" + command + ") <.input >.output 2>.errors";
  const int status = std::system(line.c_str());
  ProgramRun run;
  run.output = ReadWholeFile(directory.File(".output"));
  run.errors = ReadWholeFile(directory.File(".errors"));
  // A shell ended by a signal gives -1, not 128 plus the signal as in ExitCodeOf.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace gj::test
