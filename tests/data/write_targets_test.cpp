// W on the targets and at the moments that once hung it or left something behind: a named pipe
// with no reader, a device, an append-only or immutable directory, a name that another process
// takes or removes between W's steps, a link to nothing on a full file system.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/atomic_write.h"
#include "support/pseudo_terminal.h"
#include "support/run_program.h"
#include "unused_ids.h"

namespace gj {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldContent = "old content, longer than the new one\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";
// A child that would wait for ever is ended so, and the test fails instead of hanging.
constexpr unsigned kChildSeconds = 20;
constexpr int kChildSkipped = 77;

// Runs `body` in a child that ignores SIGXFSZ, as the program does; its exit code, or 128 + the
// signal that ended it.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    alarm(kChildSeconds);
    _exit(body());
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return test::ExitCodeOf(status);
}

std::string NamingSuffix(TemporaryNaming naming) {
  return naming == TemporaryNaming::kNamed ? "_NamedTemporary" : "_UnnamedTemporary";
}

ino_t InodeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(WriteTarget, ANamedPipeWithoutAReaderFailsAtOnce) {
  const test::TemporaryDirectory directory;
  const std::string pipe = directory.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(InChild([&] { return WriteFileSafely(pipe, kNewContent); }), ENXIO);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(test::DirectoryEntries(directory.Path()), std::vector<std::string>{"pipe"});
}

// A terminal, raw so that its bytes come through as they are, is written directly.
TEST(WriteTarget, ADeviceIsWrittenDirectly) {
  test::PseudoTerminal pty = test::OpenPseudoTerminal();
  ASSERT_TRUE(pty.Opened());
  termios raw = pty.Settings();
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(pty.Terminal(), TCSANOW, &raw), 0);
  const std::string device = ttyname(pty.Terminal());
  ASSERT_EQ(WriteFileSafely(device, kNewContent), 0);
  std::string received(kNewContent.size(), '\0');
  ASSERT_EQ(read(pty.Master(), received.data(), received.size()),
            static_cast<ssize_t>(received.size()));
  EXPECT_EQ(received, kNewContent);
  EXPECT_TRUE(fs::is_character_file(device));
}

// A directory attribute (chattr +a, +i) set for the test and taken away before the directory is
// removed.
class DirectoryAttribute {
 public:
  DirectoryAttribute(const std::string& path, int flag)
      : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &before_) != 0) return;
    int flags = before_ | flag;
    set_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~DirectoryAttribute() {
    if (set_) ioctl(fd_, FS_IOC_SETFLAGS, &before_);
    if (fd_ >= 0) close(fd_);
  }
  DirectoryAttribute(const DirectoryAttribute&) = delete;
  DirectoryAttribute& operator=(const DirectoryAttribute&) = delete;
  bool Set() const { return set_; }

 private:
  int fd_;
  int before_ = 0;
  bool set_ = false;
};

struct KeptNamesCase {
  const char* name;
  int flag;
  bool existing;  // the name holds a file before the first W
  bool written;   // with an unnamed temporary file; a named one is never made there
};

void PrintTo(const KeptNamesCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr int kWrites = 3;

class KeptNamesTest : public testing::TestWithParam<std::tuple<KeptNamesCase, TemporaryNaming>> {};

// In a directory that keeps every name made in it, W leaves no name of its own: an existing file
// is rewritten in place, a new name is linked to the new file directly, or W fails before it makes
// anything.
TEST_P(KeptNamesTest, NoNameIsLeftBehind) {
  const auto& [c, naming] = GetParam();
  const test::TemporaryDirectory directory;
  const std::string kept = directory.File("kept");
  const std::string path = kept + "/f.dat";
  ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
  if (c.existing) test::WriteWholeFile(path, kOldContent);
  const ino_t before = InodeOf(path);
  const DirectoryAttribute attribute(kept, c.flag);
  if (!attribute.Set()) GTEST_SKIP() << "the attribute cannot be set here (root, ext4 and such)";
  const bool written = c.existing || (c.written && naming != TemporaryNaming::kNamed);
  for (int k = 0; k < kWrites; ++k) {
    EXPECT_EQ(WriteFileSafely(path, kNewContent, naming) == 0, written) << "write " << k;
    const std::vector<std::string> names =
        written || c.existing ? std::vector<std::string>{"f.dat"} : std::vector<std::string>{};
    EXPECT_EQ(test::DirectoryEntries(kept), names) << "write " << k;
  }
  if (written) {
    EXPECT_EQ(test::ReadWholeFile(path), kNewContent);
  }
  if (c.existing) {
    EXPECT_EQ(InodeOf(path), before) << "not written in place";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Directories, KeptNamesTest,
    testing::Combine(
        testing::Values(KeptNamesCase{"AppendOnlyExisting", FS_APPEND_FL, true, true},
                        KeptNamesCase{"AppendOnlyNew", FS_APPEND_FL, false, true},
                        KeptNamesCase{"ImmutableExisting", FS_IMMUTABLE_FL, true, true},
                        KeptNamesCase{"ImmutableNew", FS_IMMUTABLE_FL, false, false}),
        testing::Values(TemporaryNaming::kUnnamedWhereSupported, TemporaryNaming::kNamed)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + NamingSuffix(std::get<1>(info.param));
    });

// Another process between W's steps, played by the test's seam.
class WriteRaceTest : public testing::TestWithParam<TemporaryNaming> {
 protected:
  std::string Path() const { return directory.File("f.dat"); }
  test::TemporaryDirectory directory;
};

// The name is free at the probe and taken before the link: the other file keeps its identity (its
// owner, its mode) and gets W's content, or W fails; it is never replaced blindly.
TEST_P(WriteRaceTest, ANewNameTakenMeanwhileKeepsTheOtherFile) {
  const uid_t owner = geteuid() == 0 ? test::FindUnusedIds().owner : geteuid();
  const auto takeTheName = [&](WriteStep step) {
    if (step != WriteStep::kBeforeLink || fs::exists(Path())) return;
    test::WriteWholeFile(Path(), kOldContent);
    EXPECT_EQ(chmod(Path().c_str(), 0604), 0);
    EXPECT_EQ(chown(Path().c_str(), owner, owner), 0);
  };
  const int error = WriteFileSafely(Path(), kNewContent, GetParam(), takeTheName);
  struct stat status {};
  ASSERT_EQ(stat(Path().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(test::ReadWholeFile(Path()), error == 0 ? kNewContent : kOldContent);
  EXPECT_EQ(test::DirectoryEntries(directory.Path()), std::vector<std::string>{"f.dat"});
}

// The name goes between the probe and the open, which then makes the file: W writes it, or, where
// it fails (a file size limit), removes what its open made.
TEST_P(WriteRaceTest, ANameGoneBeforeTheOpenIsWrittenOrLeftGone) {
  for (const bool limited : {false, true}) {
    test::WriteWholeFile(Path(), kOldContent);
    const auto removeTheName = [&](WriteStep step) {
      if (step == WriteStep::kBeforeOpen) unlink(Path().c_str());
    };
    const int written = InChild([&] {
      const rlimit fileSize{kNewContent.size() / 2, kNewContent.size() / 2};
      if (limited && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return kChildSkipped;
      return WriteFileSafely(Path(), kNewContent, GetParam(), removeTheName) == 0 ? 0 : 1;
    });
    EXPECT_EQ(written, limited ? 1 : 0);
    if (limited) {
      EXPECT_TRUE(test::DirectoryEntries(directory.Path()).empty()) << "the open's file is left";
    } else {
      EXPECT_EQ(test::ReadWholeFile(Path()), kNewContent);
      EXPECT_EQ(test::DirectoryEntries(directory.Path()), std::vector<std::string>{"f.dat"});
    }
  }
}

// A link that names nothing, on a file system with no room left: the kernel's open makes the file
// the link names, the write fails, and W removes that file and keeps the link. The file system is
// a small one of the child's own, in a mount namespace of its own.
TEST_P(WriteRaceTest, ALinkToNothingOnAFullFileSystemCreatesNothing) {
  const std::string full = directory.File("full");
  ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
  const int outcome = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", full.c_str(), "tmpfs", 0, "size=16k") != 0) {
      return kChildSkipped;
    }
    // Filled to the last byte.
    const int filler = open((full + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
    if (symlink("made.dat", (full + "/link").c_str()) != 0) return kChildSkipped;
    const int error = WriteFileSafely(full + "/link", kNewContent, GetParam());
    const bool kept = fs::is_symlink(full + "/link") &&
                      test::DirectoryEntries(full) == std::vector<std::string>{"filler", "link"};
    return error != 0 && kept ? 0 : 1;
  });
  if (outcome == kChildSkipped) GTEST_SKIP() << "needs root: a mount namespace and a tmpfs";
  EXPECT_EQ(outcome, 0) << "W wrote, or left the made file or lost the link";
}

INSTANTIATE_TEST_SUITE_P(Namings, WriteRaceTest,
                         testing::Values(TemporaryNaming::kUnnamedWhereSupported,
                                         TemporaryNaming::kNamed),
                         [](const auto& info) { return NamingSuffix(info.param).substr(1); });

}  // namespace
}  // namespace gj
