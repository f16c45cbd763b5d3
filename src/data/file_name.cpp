#include "data/file_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>

#include "console/cp437.h"

namespace gj {
namespace {

constexpr char kTypedSeparator = '\\';
constexpr char kSeparator = '/';

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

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
      path += kSeparator;
    } else {
      path += Cp437ToUtf8(static_cast<std::uint8_t>(c));
    }
  }
  return path;
}

std::string ResolveFileName(std::string_view fileName) {
  const std::string path = FileNameToPath(fileName);
  if (EntryExists(path)) return path;
  const std::size_t cut = path.rfind(kSeparator);
  // Everything up to and including the last separator stays as it is.
  const std::string prefix = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  const std::string_view name = std::string_view(path).substr(prefix.size());
  if (name.empty()) return path;
  const auto match = SingleCaseInsensitiveMatch(prefix.empty() ? "." : prefix, name);
  return match ? prefix + *match : path;
}

}  // namespace gj
