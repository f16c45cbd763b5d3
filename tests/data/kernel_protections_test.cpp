// W against the kernel's protections in sticky directories, beside a shell's redirection on the
// same kind of path: with fs.protected_regular, fs.protected_fifos and fs.protected_symlinks at 1
// and at 2, W writes exactly where `printf ... > FILE` writes, and where the shell is refused, W
// is refused too and leaves the file as it was. Root writes, since the protections judge root as
// anyone: the files and links belong to an id that no account uses.
//
// The settings belong to the whole machine: the suite runs alone (its name ends in Serial), and
// each setting is given back when its test is done.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "data/atomic_write.h"
#include "kernel_setting.h"
#include "support/run_program.h"
#include "unused_ids.h"

namespace gj {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldContent = "old content\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";
constexpr mode_t kWorldWritableSticky = 01777;
constexpr mode_t kGroupWritableSticky = 01770;

enum class Target { kRegular, kFifo, kLink };

struct ProtectionCase {
  const char* name;
  const char* setting;  // under /proc/sys/fs
  const char* value;
  mode_t directoryMode;
  Target target;
};

void PrintTo(const ProtectionCase& c, std::ostream* out) {
  *out << c.name;
}

// The shell's verdict: whether `printf x > PATH` writes.
bool ShellWrites(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", "exec 2>/dev/null; printf x > \"$1\"", "sh", path.c_str(),
          nullptr);
    _exit(test::kExecFailed);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == test::kExecFailed) << "no /bin/sh";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class KernelProtectionsSerial : public testing::TestWithParam<ProtectionCase> {
 protected:
  // A sticky directory of root's with the target, another user's, in it; a reader holds a named
  // pipe open, so that neither open waits. The path to write.
  std::string Prepare(const std::string& name) {
    const ProtectionCase& c = GetParam();
    const std::string sticky = directory_.File(name);
    EXPECT_EQ(mkdir(sticky.c_str(), 0700), 0);
    EXPECT_EQ(chmod(sticky.c_str(), c.directoryMode), 0);
    const std::string target = sticky + "/f.dat";
    if (c.target == Target::kRegular) {
      test::WriteWholeFile(target, kOldContent);
      EXPECT_EQ(chmod(target.c_str(), 0666), 0);
    } else if (c.target == Target::kFifo) {
      EXPECT_EQ(mkfifo(target.c_str(), 0666), 0);
      readers_[readerCount_++] = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
      const std::string linked = directory_.File(name + ".dat");
      test::WriteWholeFile(linked, kOldContent);
      fs::create_symlink(linked, target);
    }
    EXPECT_EQ(lchown(target.c_str(), ids_.owner, ids_.owner), 0);
    return target;
  }
  // What W left where it was refused.
  std::string Content(const std::string& name) const {
    return test::ReadWholeFile(GetParam().target == Target::kLink
                                   ? directory_.File(name + ".dat")
                                   : directory_.File(name + "/f.dat"));
  }

  ~KernelProtectionsSerial() override {
    for (int k = 0; k < readerCount_; ++k) close(readers_[k]);
  }

  test::TemporaryDirectory directory_;
  const test::UnusedIds ids_ = test::FindUnusedIds();
  std::array<int, 2> readers_{};
  int readerCount_ = 0;
};

TEST_P(KernelProtectionsSerial, WWritesWhereTheShellWrites) {
  const ProtectionCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the files belong to an id no account uses";
  ASSERT_EQ(chmod(directory_.Path().c_str(), 0755), 0);
  const std::string byShell = Prepare("shell");
  const std::string byW = Prepare("w");
  ASSERT_FALSE(HasFailure());
  const test::KernelSetting setting(std::string("/proc/sys/fs/") + c.setting, c.value);
  if (!setting.Set()) {
    GTEST_SKIP() << "fs." << c.setting << " cannot be set to " << c.value << " here";
  }
  const bool shell = ShellWrites(byShell);
  const int error = WriteFileSafely(byW, kNewContent);
  EXPECT_EQ(error == 0, shell) << "W's error " << error;
  if (error != 0 && c.target != Target::kFifo) {
    EXPECT_EQ(Content("w"), kOldContent);
  }
  EXPECT_EQ(test::DirectoryEntries(directory_.File("w")), std::vector<std::string>{"f.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Settings, KernelProtectionsSerial,
    testing::Values(ProtectionCase{"RegularAt1WorldWritable", "protected_regular", "1",
                                   kWorldWritableSticky, Target::kRegular},
                    ProtectionCase{"RegularAt1GroupWritable", "protected_regular", "1",
                                   kGroupWritableSticky, Target::kRegular},
                    ProtectionCase{"RegularAt2WorldWritable", "protected_regular", "2",
                                   kWorldWritableSticky, Target::kRegular},
                    ProtectionCase{"RegularAt2GroupWritable", "protected_regular", "2",
                                   kGroupWritableSticky, Target::kRegular},
                    ProtectionCase{"FifosAt1WorldWritable", "protected_fifos", "1",
                                   kWorldWritableSticky, Target::kFifo},
                    ProtectionCase{"FifosAt1GroupWritable", "protected_fifos", "1",
                                   kGroupWritableSticky, Target::kFifo},
                    ProtectionCase{"FifosAt2WorldWritable", "protected_fifos", "2",
                                   kWorldWritableSticky, Target::kFifo},
                    ProtectionCase{"FifosAt2GroupWritable", "protected_fifos", "2",
                                   kGroupWritableSticky, Target::kFifo},
                    ProtectionCase{"SymlinksAt1", "protected_symlinks", "1", kWorldWritableSticky,
                                   Target::kLink},
                    ProtectionCase{"SymlinksAt2", "protected_symlinks", "2", kWorldWritableSticky,
                                   Target::kLink},
                    ProtectionCase{"RegularAt0", "protected_regular", "0", kWorldWritableSticky,
                                   Target::kRegular},
                    ProtectionCase{"FifosAt0", "protected_fifos", "0", kWorldWritableSticky,
                                   Target::kFifo}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
