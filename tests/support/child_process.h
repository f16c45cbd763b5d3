#pragma once
// The built program as a child process on pipes: one way to start it and one way to feed its
// standard input while both of its outputs are collected, for every runner of the test support.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.h"

namespace gj::test {

struct ProgramStart {
  std::vector<std::string> arguments;  // after the program's own path
  std::string directory;               // the working directory; the current one when empty
  // The child's standard input; -1 for a pipe that the collector feeds.
  int standardInput = -1;
  // Run in the child after its descriptors and directory are set, just before the exec; false
  // ends the child with kExecFailed.
  std::function<bool()> beforeExec;
};

// A started child: its pid and the parent's ends of its pipes (input -1 when it has none).
struct StartedProgram {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  int errors = -1;
};

StartedProgram StartProgram(const ProgramStart& start);

// One piece of the standard input, written once the pause after the previous piece is over.
struct InputPiece {
  std::string_view bytes;
  std::chrono::microseconds pause{0};
};
// The next piece, or nothing when the input ends (and the child's standard input is closed).
using InputFeed = std::function<std::optional<InputPiece>()>;

// Feeds the child's standard input from `feed` while collecting everything it writes on both
// outputs, without blocking on any of them, then waits for its end. SIGPIPE is ignored meanwhile,
// so that a child that stops reading does not end the test.
ProgramRun CollectRun(StartedProgram child, const InputFeed& feed);

// A feed of the whole input at once.
InputFeed WholeInput(std::string_view input);

}  // namespace gj::test
