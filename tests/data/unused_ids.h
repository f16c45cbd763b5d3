#pragma once
// Numeric ids that no account or group of this machine uses: the files and links of other users,
// and a writer who is another user, without creating accounts.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>

#include <array>
#include <cstddef>

namespace gj::test {

struct UnusedIds {
  uid_t owner = 0;   // owns the other users' files, as user and as group
  uid_t writer = 0;  // writes them, as user and as primary group
  gid_t team = 0;    // a group that the writer is a member of
};

// Below the overflow id 65534, so that a user namespace maps them.
inline constexpr id_t kFirstCandidateId = 61000;

// The first ids from kFirstCandidateId on that neither an account nor a group has.
inline UnusedIds FindUnusedIds() {
  std::array<id_t, 3> found{};
  std::size_t count = 0;
  for (id_t id = kFirstCandidateId; count < found.size(); ++id) {
    if (getpwuid(id) == nullptr && getgrgid(id) == nullptr) found[count++] = id;
  }
  return {found[0], found[1], found[2]};
}

}  // namespace gj::test
