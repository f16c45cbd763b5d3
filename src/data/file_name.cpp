#include "data/file_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "bytes/ascii.h"
#include "bytes/cp437.h"
#include "data/paths.h"

namespace gj {
namespace {

constexpr char kTypedSeparator = '\\';

// Bytes outside ASCII are compared exactly: only the letters A to Z have a case here.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool EntryExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The one entry of `directory` whose name equals `name` ignoring ASCII case.
std::optional<std::string> SingleCaseInsensitiveMatch(const std::string& directory,
                                                      std::string_view name) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> match;
  bool several = false;
  while (const dirent* entry = readdir(listing)) {
    if (!EqualIgnoringAsciiCase(entry->d_name, name)) continue;
    if (match) several = true;
    match = entry->d_name;
  }
  closedir(listing);
  if (several) return std::nullopt;
  return match;
}

}  // namespace

std::string FileNameToPath(std::string_view fileName) {
  std::string path;
  for (char c : fileName) {
    if (c == kTypedSeparator) {
      path += kPathSeparator;
    } else {
      path += Cp437ToUtf8(static_cast<std::uint8_t>(c));
    }
  }
  return path;
}

std::string ResolveFileName(std::string_view fileName) {
  const std::string path = FileNameToPath(fileName);
  if (EntryExists(path)) return path;
  // Component by component: one that does not exist under its typed name takes the single entry
  // of its directory that matches it ignoring case; the first one without such a match ends the
  // lookup, and the rest stays as typed.
  std::string resolved;
  std::size_t start = 0;
  if (!path.empty() && path[0] == kPathSeparator) {
    resolved = kPathSeparator;
    start = 1;
  }
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(kPathSeparator, start), path.size());
    const std::string_view component = std::string_view(path).substr(start, end - start);
    const std::string directory = resolved.empty() ? std::string(".") : resolved;
    std::string next = resolved + std::string(component);
    if (!component.empty() && !EntryExists(next)) {
      const auto match = SingleCaseInsensitiveMatch(directory, component);
      if (!match) return resolved + path.substr(start);
      next = resolved + *match;
    }
    if (end == path.size()) return next;
    resolved = next + kPathSeparator;
    start = end + 1;
  }
  return path;
}

}  // namespace gj
