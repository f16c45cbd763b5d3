#pragma once
// Runs shell command lines, for the tests of what a user types in a shell.

#include <string>
#include <string_view>

#include "support/run_program.h"

namespace gj::test {

// The text in single quotes, safe as one shell word.
std::string ShellQuoted(std::string_view text);

// Whether an executable file of that name is in a directory of $PATH (an empty entry is the
// current directory), as a shell would find the command.
bool OnPath(std::string_view program);

// Runs `command` with sh in `directory`, its standard input from `input`, and the built program
// exported as $GAUSSJORDAN. The files .input, .output and .errors in the directory carry the
// streams.
ProgramRun RunShell(const std::string& command, const TemporaryDirectory& directory,
                    std::string_view input = {});

}  // namespace gj::test
