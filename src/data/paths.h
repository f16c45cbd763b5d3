#pragma once
// Paths as the file system takes them.

#include <unistd.h>

#include <string>
#include <string_view>

namespace gj {

inline constexpr char kPathSeparator = '/';

// Everything up to and including the last "/" ("" for a name in the working directory).
inline std::string DirectoryPrefix(const std::string& path) {
  const std::size_t cut = path.rfind(kPathSeparator);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Through these links the kernel names the file behind each open descriptor of the program.
inline constexpr std::string_view kOwnDescriptors = "/proc/self/fd";

// Whether the links can be used: there is a /proc, and this process may search its own entry (it
// may not after a change of its ids).
inline bool OwnDescriptorsReachable() {
  return access(kOwnDescriptors.data(), X_OK) == 0;
}

inline std::string OwnDescriptorPath(int fd) {
  return std::string(kOwnDescriptors) + kPathSeparator + std::to_string(fd);
}

}  // namespace gj
