#include "data/file_identity.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace gj {
namespace {

constexpr mode_t kPermissionBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;

// The bytes that `query` gives, asked first for their size with no buffer; none on failure.
template <typename Query>
std::optional<std::string> QueryBytes(Query query) {
  const ssize_t size = query(nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const ssize_t got = size == 0 ? 0 : query(bytes.data(), bytes.size());
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// The names of the target's extended attributes, each ended by a zero byte; "" on a file system
// that has none.
std::optional<std::string> AttributeNames(const std::string& target) {
  std::optional<std::string> names = QueryBytes([&target](char* buffer, std::size_t size) {
    return llistxattr(target.c_str(), buffer, size);
  });
  if (!names && errno == ENOTSUP) return std::string();
  return names;
}

// Copies each attribute that the new file does not already carry with the same value (a file
// system may give every new file some, such as a security label, which need not be set again).
bool CopyExtendedAttributes(const std::string& target, int fd) {
  const std::optional<std::string> names = AttributeNames(target);
  if (!names) return false;
  for (const char* name = names->c_str(); name < names->c_str() + names->size();
       name += std::strlen(name) + 1) {
    const std::optional<std::string> value =
        QueryBytes([&target, name](char* buffer, std::size_t size) {
          return lgetxattr(target.c_str(), name, buffer, size);
        });
    if (!value) return false;
    const std::optional<std::string> present = QueryBytes(
        [fd, name](char* buffer, std::size_t size) { return fgetxattr(fd, name, buffer, size); });
    if (present == value) continue;
    if (fsetxattr(fd, name, value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

// The owner first: a change of owner clears the set-id bits, which the mode then gives back.
bool GiveOwnerAndGroup(int fd, const struct stat& kept) {
  struct stat made {};
  if (fstat(fd, &made) != 0) return false;
  if (made.st_uid == kept.st_uid && made.st_gid == kept.st_gid) return true;
  return fchown(fd, kept.st_uid, kept.st_gid) == 0;
}

// The kernel drops a set-group-id bit silently for a group the writer is not in.
bool GivePermissionBits(int fd, const struct stat& kept) {
  const mode_t wanted = kept.st_mode & kPermissionBits;
  struct stat made {};
  return fchmod(fd, wanted) == 0 && fstat(fd, &made) == 0 &&
         (made.st_mode & kPermissionBits) == wanted;
}

}  // namespace

bool GiveIdentity(int fd, const std::string& target, const struct stat& kept) {
  return GiveOwnerAndGroup(fd, kept) && CopyExtendedAttributes(target, fd) &&
         GivePermissionBits(fd, kept);
}

}  // namespace gj
