#include "data/file_identity.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace gj {
namespace {

constexpr mode_t kPermissionBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;
// The access list of a file, as the kernel keeps it beside the mode.
constexpr const char* kAccessList = "system.posix_acl_access";

// The bytes that `query` gives, asked first for their size with no buffer; none on failure. A
// size that grows in between is asked for again.
template <typename Query>
std::optional<std::string> QueryBytes(Query query) {
  for (;;) {
    const ssize_t size = query(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 : query(bytes.data(), bytes.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  }
}

// An attribute's value: none when the file has no such attribute (or its file system keeps
// none); a failure to read it is told apart.
struct Attribute {
  bool readable = true;
  std::optional<std::string> value;
  bool operator==(const Attribute&) const = default;
};

bool NoSuchAttribute(int error) {
  return error == ENODATA || error == ENOTSUP;
}

Attribute ReadAttribute(int fd, const char* name) {
  Attribute attribute;
  attribute.value = QueryBytes(
      [fd, name](char* buffer, std::size_t size) { return fgetxattr(fd, name, buffer, size); });
  if (!attribute.value && !NoSuchAttribute(errno)) attribute.readable = false;
  return attribute;
}

// The names of the file's extended attributes, each ended by a zero byte; "" on a file system
// that has none.
std::optional<std::string> AttributeNames(int fd) {
  std::optional<std::string> names =
      QueryBytes([fd](char* buffer, std::size_t size) { return flistxattr(fd, buffer, size); });
  if (!names && errno == ENOTSUP) return std::string();
  return names;
}

// The owner first: a change of owner clears the set-id bits, which the mode then gives back.
bool GiveOwnerAndGroup(int fd, const struct stat& kept) {
  struct stat made {};
  if (fstat(fd, &made) != 0) return false;
  if (made.st_uid == kept.st_uid && made.st_gid == kept.st_gid) return true;
  return fchown(fd, kept.st_uid, kept.st_gid) == 0;
}

// The new file inherited its directory's default list, if there is one; the target's list takes
// its place, or none.
bool GiveAccessList(int fd, const Attribute& list) {
  if (list.value) return fsetxattr(fd, kAccessList, list.value->data(), list.value->size(), 0) == 0;
  return fremovexattr(fd, kAccessList) == 0 || NoSuchAttribute(errno);
}

// Copies each other attribute that the new file does not already carry with the same value (a
// file system may give every new file some, such as a security label, which need not be set
// again).
bool CopyOtherAttributes(int targetFd, int fd) {
  const std::optional<std::string> names = AttributeNames(targetFd);
  if (!names) return false;
  for (const char* name = names->c_str(); name < names->c_str() + names->size();
       name += std::strlen(name) + 1) {
    if (std::string_view(name) == kAccessList) continue;
    const Attribute value = ReadAttribute(targetFd, name);
    if (!value.readable || !value.value) return false;
    if (ReadAttribute(fd, name) == value) continue;
    if (fsetxattr(fd, name, value.value->data(), value.value->size(), 0) != 0) return false;
  }
  return true;
}

// The kernel drops a set-group-id bit silently for a group the writer is not in, so the result is
// checked, with the owner, the group and the access list.
bool HasIdentity(int fd, const struct stat& kept, const Attribute& list) {
  struct stat made {};
  return fstat(fd, &made) == 0 && made.st_uid == kept.st_uid && made.st_gid == kept.st_gid &&
         (made.st_mode & kPermissionBits) == (kept.st_mode & kPermissionBits) &&
         ReadAttribute(fd, kAccessList) == list;
}

}  // namespace

bool GiveIdentity(int fd, int targetFd, const struct stat& kept) {
  const Attribute list = ReadAttribute(targetFd, kAccessList);
  return list.readable && GiveOwnerAndGroup(fd, kept) && GiveAccessList(fd, list) &&
         CopyOtherAttributes(targetFd, fd) && fchmod(fd, kept.st_mode & kPermissionBits) == 0 &&
         HasIdentity(fd, kept, list);
}

}  // namespace gj
