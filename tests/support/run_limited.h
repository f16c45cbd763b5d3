#pragma once
// Runs the built program with a limit on the size of every file it writes, as a full disk would.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/run_program.h"

namespace gj::test {

// Like RunProgram, but the child may write no file beyond `fileSizeLimit` bytes: a write past the
// limit fails (SIGXFSZ is ignored, so the program sees the failure instead of being killed).
ProgramRun RunProgramLimited(std::string_view input, const std::string& directory,
                             std::uint64_t fileSizeLimit);

}  // namespace gj::test
