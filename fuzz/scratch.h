#pragma once
// The fuzz targets' scratch directory: made once per process under TMPDIR (or /dev/shm, where
// the data file's syncs cost nothing, or /tmp), emptied between inputs, removed at exit.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace gj::fuzz {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = Base() + "/gj-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }

  // Removes everything in the directory, so that each input starts from the same state.
  void Empty() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

 private:
  static std::string Base() {
    const char* base = std::getenv("TMPDIR");
    if (base != nullptr && *base != '\0') return base;
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return "/tmp";
  }

  std::string path_;
};

inline void PutFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// /dev/null opened for reading and for writing, for a console that reads and shows nothing.
class NullDevice {
 public:
  NullDevice() : input_(open("/dev/null", O_RDONLY)), output_(open("/dev/null", O_WRONLY)) {
    if (input_ < 0 || output_ < 0) std::abort();
  }
  ~NullDevice() {
    close(input_);
    close(output_);
  }
  NullDevice(const NullDevice&) = delete;
  NullDevice& operator=(const NullDevice&) = delete;

  int Input() const { return input_; }
  int Output() const { return output_; }

 private:
  int input_;
  int output_;
};

}  // namespace gj::fuzz
