/*
 * Supplies what the file and whole-program benchmarks stand on: a scratch directory, a filled
 * workspace with its data file, and a timed child process. A directory that could not be made
 * leaves an empty path, which callers test through Ok() before they build file names from it.
 * SystemWorkspace only fills memory; WriteSystemFile then puts the system on disk under the name
 * that the workspace carries.
 */
#include "fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "data/atomic_write.h"
#include "data/data_file.h"
#include "operands.h"

extern char** environ;

namespace gj::bench {

namespace {

std::string TemporaryBase() {
  // A TMPDIR that is set but empty counts as unset.
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

ScratchDirectory::ScratchDirectory() : ScratchDirectory(TemporaryBase()) {}

ScratchDirectory::ScratchDirectory(const std::string& base) {
  std::string pattern = base + "/gj-bench-XXXXXX";
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string; path_ is set
  // only on success.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With the error code a failed removal is dropped instead of thrown out of the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

Workspace SystemWorkspace(const std::string& fileName) {
  Workspace workspace;
  InitWorkspace(workspace);
  const DoubleSystem system = MakeSystem(MakeOperands(), kFileOrder);
  workspace.RowCount = kFileOrder;
  for (int i = 1; i <= kFileOrder; ++i) {
    for (int j = 1; j <= kFileOrder + 1; ++j) {
      workspace.AugmentedMatrix(i, j) = Real6FromDouble(system(i, j));
    }
  }
  workspace.DataPresent = true;
  workspace.FileName = fileName;
  return workspace;
}

bool WriteSystemFile(const Workspace& workspace) {
  return WriteFileSafely(workspace.FileName,
                         DataFileText(workspace.RowCount, workspace.AugmentedMatrix)) == 0;
}

double RunProgram(const std::vector<std::string>& arguments, const std::string& errorFile) {
  std::vector<char*> argv;
  // The pointers borrow the strings of `arguments`; the null after them ends the list for the
  // child.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = 0;
  // The status is only meaningful once the spawn has succeeded and waitpid has returned this
  // child, hence the order.
  const bool ran = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                   waitpid(child, &status, 0) == child;
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  // A child ended by a signal fails here too, as it has no exit status.
  if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace gj::bench
