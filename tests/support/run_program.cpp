/*
 * Runs the built program through the child-process helpers and gives tests what they need around
 * it: scratch directories, whole-file reads and writes, and the menu text to compare with.
 * RunProgram passes on the directory and input and returns the collected streams and exit code.
 * ReadWholeFile and WriteWholeFile report no failure, so a file that cannot be opened reads as
 * empty.
 */
#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_process.h"

namespace gj::test {

int ExitCodeOf(int waitStatus) {
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kSignalExitBase + WTERMSIG(waitStatus);
}

ProgramRun RunProgram(std::string_view input, const std::string& directory) {
  ProgramStart start;
  start.directory = directory;
  return CollectRun(StartProgram(start), WholeInput(input));
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gj-test-XXXXXX").string();
  // mkdtemp writes the final name over the six X's in place, so path_ is taken from the buffer
  // only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Give back write permission that a test took away, so that everything can be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // A directory gets its permissions before the iterator's next step descends into it.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadFromStart(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  off_t offset = 0;
  // pread leaves the descriptor's own offset alone. For 5000 bytes it returns 4096, 904 and then
  // 0, which ends the loop, as -1 for an error does.
  for (ssize_t count = 0; (count = pread(fd, buffer.data(), buffer.size(), offset)) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(count));
    offset += count;
  }
  return text;
}

std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MenuScreen(std::string_view fieldWidth, std::string_view decimals,
                       std::string_view fileName) {
  std::string s = "\x1b[H\x1b[2J";
  s += "GAUSS-JORDAN MATRIX ELIMINATION\r\n\r\n";
  s += "DATA INPUT:\r\n  <M>anual input\r\n  <C>heck/modify data\r\n";
  s += "  <R>ead from file\r\n  <W>rite to file\r\n\r\n";
  s += "COMPUTE:\r\n  <D>eterminant\r\n  <I>nverse\r\n  <S>olve matrix equation\r\n\r\n";
  s += "DISPLAY FORMAT\r\n";
  // The settings are inserted unpadded, so the space in the default " 4" comes from the argument.
  s += "  <F>ield width            [" + std::string(fieldWidth) + "]\r\n";
  s += "  <N>umber of decimals     [" + std::string(decimals) + "]\r\n\r\n";
  s += "GENERAL:\r\n";
  s += "  Fi<l>e name              [" + std::string(fileName) + "]\r\n";
  s += "  <E>xit\r\n\r\nOption : ";
  return s;
}

}  // namespace gj::test
