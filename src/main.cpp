/*
 * Offers the arguments after the program name to the command line first; only when that gives no
 * exit code does the program run on standard input and output.
 */
#include <unistd.h>

#include <span>

#include "app/command_line.h"
#include "app/main_menu.h"

int main(int argc, char** argv) {
  const std::span<const char* const> all(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  const auto arguments = all.empty() ? all : all.subspan(1);
  if (const auto exitCode =
          gj::HandleCommandLine(arguments, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO)) {
    return *exitCode;
  }
  return gj::RunProgram(STDIN_FILENO, STDOUT_FILENO);
}
