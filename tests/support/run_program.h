#pragma once
// Runs the built program as a child process with given input bytes and collects what it wrote.

#include <string>
#include <string_view>
#include <vector>

namespace gj::test {

struct ProgramRun {
  std::string output;  // everything written to standard output
  std::string errors;  // everything written to standard error
  int exitCode = -1;   // the exit status, or 128 + the signal number when a signal ended it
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
// The names of every entry of a directory (hidden ones included), sorted.
std::vector<std::string> DirectoryEntries(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view bytes);

// The screen the main menu draws with the given settings, from the clear-screen sequence to the
// "Option : " prompt.
std::string MenuScreen(std::string_view fieldWidth = "10", std::string_view decimals = " 4",
                       std::string_view fileName = "TMP.DAT");

}  // namespace gj::test
