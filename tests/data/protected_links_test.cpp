// W as root through symbolic links in a sticky directory that everyone may write, with the
// kernel's fs.protected_symlinks on: the kernel refuses to follow another user's link there, and
// W, which follows links only through the kernel, is refused with it (> FILE NOT WRITTEN) and
// leaves what the link names unchanged; a link of one's own is followed as ever.
//
// The setting belongs to the whole machine: the suite runs alone (a suite whose name ends in
// Serial does), the writes run in a child, and the test puts the setting back on every way out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "data/atomic_write.h"
#include "data/file_name.h"
#include "kernel_setting.h"
#include "support/run_program.h"
#include "unused_ids.h"

namespace gj {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProtectedSymlinks = "/proc/sys/fs/protected_symlinks";
constexpr std::string_view kOldContent = "old content\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";

struct LinkCase {
  const char* name;
  bool othersLink;     // the link belongs to another user, else to the writer
  bool linkToNothing;  // the link names a file that does not exist yet
  const char* typed;   // the name W is given in the sticky directory, before ResolveFileName
  bool written;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class ProtectedLinksSerial : public testing::TestWithParam<LinkCase> {};

TEST_P(ProtectedLinksSerial, WritesOnlyThroughTheLinksTheKernelFollows) {
  const LinkCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the kernel setting and another user's link";
  const test::TemporaryDirectory directory;
  const std::string sticky = directory.File("sticky");
  const std::string victim = directory.File("victim.dat");
  ASSERT_EQ(chmod(directory.Path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(sticky.c_str(), 0777), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  if (!c.linkToNothing) test::WriteWholeFile(victim, kOldContent);
  const std::string link = sticky + "/evil.dat";
  fs::create_symlink(victim, link);
  // The other user, who owns the link, has an id that no account or group uses.
  const uid_t owner = c.othersLink ? test::FindUnusedIds().owner : 0;
  ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);

  const test::KernelSetting protection(kProtectedSymlinks, "1");
  if (!protection.Set()) GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string path = ResolveFileName(directory.Path() + "/sticky/" + c.typed);
    _exit(WriteFileSafely(path, kNewContent) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status) == 0, c.written);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::DirectoryEntries(sticky), std::vector<std::string>{"evil.dat"});
  if (c.written) {
    EXPECT_EQ(test::ReadWholeFile(victim), kNewContent);
  } else if (c.linkToNothing) {
    EXPECT_FALSE(fs::exists(victim));
  } else {
    EXPECT_EQ(test::ReadWholeFile(victim), kOldContent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, ProtectedLinksSerial,
    testing::Values(
        LinkCase{"AnotherUsersLinkIsRefused", true, false, "evil.dat", false},
        LinkCase{"AnotherUsersLinkToNothingCreatesNothing", true, true, "evil.dat", false},
        LinkCase{"ANameMatchedIgnoringCaseIsRefusedAlike", true, false, "EVIL.DAT", false},
        LinkCase{"AnOwnLinkIsFollowed", false, false, "evil.dat", true},
        LinkCase{"AnOwnLinkToNothingCreatesTheFile", false, true, "EVIL.DAT", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
