#pragma once
// Runs the built program as a child process with given input bytes and collects what it wrote.

#include <string>
#include <string_view>
#include <vector>

namespace gj::test {

// A child that could not start the program ends with this status, as a shell's does.
inline constexpr int kExecFailed = 127;
// A signal's end shows as 128 plus its number in the exit status.
inline constexpr int kSignalExitBase = 128;

// The exit status of a waitpid status, or kSignalExitBase + the signal that ended the process.
int ExitCodeOf(int waitStatus);

struct ProgramRun {
  std::string output;  // everything written to standard output
  std::string errors;  // everything written to standard error
  int exitCode = -1;   // as ExitCodeOf gives it
};

// Runs the program in stream mode (standard input is a pipe fed with `input`), in the working
// directory `directory` (the current one when empty).
ProgramRun RunProgram(std::string_view input, const std::string& directory = {});

// A fresh temporary directory that is removed with everything in it when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

std::string ReadWholeFile(const std::string& path);
// The bytes of the open file `fd` from its start; its offset stays where it is (a memory file that
// is still being written).
std::string ReadFromStart(int fd);
// The names of every entry of a directory (hidden ones included), sorted.
std::vector<std::string> DirectoryEntries(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view bytes);

// The screen the main menu draws with the given settings, from the clear-screen sequence to the
// "Option : " prompt.
std::string MenuScreen(std::string_view fieldWidth = "10", std::string_view decimals = " 4",
                       std::string_view fileName = "TMP.DAT");

}  // namespace gj::test
