#pragma once
// The program's command line run in this process, its output and errors in memory files: for
// the app tests, whose include root holds the app folder.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/run_program.h"

namespace gj::test {

// What a memory file holds; the file is closed.
inline std::string TakeBack(int fd) {
  std::string text = ReadFromStart(fd);
  close(fd);
  return text;
}

// The words after the program's name, run with standard input on /dev/null.
inline ProgramRun RunCommand(const std::vector<std::string>& words) {
  std::vector<const char*> arguments;
  for (const std::string& word : words) arguments.push_back(word.c_str());
  const int output = memfd_create("output", MFD_CLOEXEC);
  const int errors = memfd_create("errors", MFD_CLOEXEC);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ProgramRun run;
  run.exitCode = HandleCommandLine(arguments, input, output, errors).value_or(-1);
  close(input);
  run.output = TakeBack(output);
  run.errors = TakeBack(errors);
  return run;
}

}  // namespace gj::test
