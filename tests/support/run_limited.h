#pragma once
// Runs the built program with a limit on the size of every file it writes, as a full disk would.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/run_program.h"

namespace gj::test {

// Like RunProgram, but the child may write no file beyond `fileSizeLimit` bytes: a write past the
// limit fails. SIGXFSZ keeps its default action, which ends a program that does not ignore it.
ProgramRun RunProgramLimited(std::string_view input, const std::string& directory,
                             std::uint64_t fileSizeLimit);

}  // namespace gj::test
