#pragma once
// Paths as the file system takes them.

#include <string>

namespace gj {

inline constexpr char kPathSeparator = '/';

// Everything up to and including the last "/" ("" for a name in the working directory).
inline std::string DirectoryPrefix(const std::string& path) {
  const std::size_t cut = path.rfind(kPathSeparator);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace gj
