#include "data/atomic_write.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "data/data_file.h"
#include "data/in_place_write.h"
#include "data/system_read.h"
#include "support/run_program.h"
#include "unused_ids.h"

namespace gj {

void PrintTo(TemporaryNaming naming, std::ostream* out) {
  *out << (naming == TemporaryNaming::kNamed ? "named" : "unnamed where supported");
}

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldContent = "old content, longer than the new one\r\n";
constexpr std::string_view kNewContent = "2\r\n 1.0000000000E+00\r\n";
// A file size limit below both contents: neither can be written whole.
constexpr rlim_t kFileSizeLimit = 16;
static_assert(kFileSizeLimit < kNewContent.size() && kFileSizeLimit < kOldContent.size());
// Leftover temporary files named as an earlier version named them (pid and a counter).
constexpr int kLeftovers = 100;

using test::FindUnusedIds;
using test::UnusedIds;

enum class Inode { kSame, kNew };

// What a file is after the write: its identity and its content.
struct FileState {
  uid_t owner;
  gid_t group;
  mode_t mode;
  Inode inode;  // against the target's before the write
  nlink_t links;
  std::string content;
  bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& file, std::ostream* out) {
  *out << file.owner << ":" << file.group << " mode " << std::oct << file.mode << std::dec
       << (file.inode == Inode::kSame ? ", same inode, " : ", new inode, ") << file.links
       << " link(s), content " << testing::PrintToString(file.content);
}

mode_t PermissionBits(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

std::string NamingSuffix(TemporaryNaming naming) {
  return naming == TemporaryNaming::kNamed ? "_NamedTemporary" : "_UnnamedTemporary";
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }

 private:
  mode_t previous_;
};

class WriteFileSafelyTest : public testing::Test {
 public:
  // Every entry of the directory (or of one below it), temporary files (which begin with a
  // point) included.
  std::vector<std::string> Entries(std::string_view below = {}) const {
    return test::DirectoryEntries(below.empty() ? directory.Path() : Path(below));
  }
  std::string Path(std::string_view name) const { return directory.File(name); }

  FileState State(std::string_view name) const {
    struct stat status {};
    EXPECT_EQ(stat(Path(name).c_str(), &status), 0) << name;
    const Inode inode = status.st_ino == inodeBefore ? Inode::kSame : Inode::kNew;
    return {status.st_uid, status.st_gid,   status.st_mode & 07777,
            inode,         status.st_nlink, test::ReadWholeFile(Path(name))};
  }

  const UnusedIds ids = FindUnusedIds();
  const uid_t me = geteuid();
  const gid_t myGroup = getegid();
  ino_t inodeBefore = 0;
  // A reader of a named pipe, opened before the write so that the write does not block.
  int reader = -1;

 protected:
  ~WriteFileSafelyTest() override {
    if (reader >= 0) close(reader);
  }

  test::TemporaryDirectory directory;
};

using Files = WriteFileSafelyTest&;

// A moment long past: a write to the file, however soon, moves its modification time.
constexpr timespec kLongAgo{1'000'000'000, 0};

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
  return time.tv_sec * kNanosecondsPerSecond + time.tv_nsec;
}

std::int64_t ModificationTime(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return Nanoseconds(status.st_mtim);
}

void OldFile(const std::string& path, mode_t mode, uid_t owner = geteuid(),
             gid_t group = getegid()) {
  test::WriteWholeFile(path, kOldContent);
  ASSERT_EQ(chown(path.c_str(), owner, group), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  const std::array<timespec, 2> times = {kLongAgo, kLongAgo};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times.data(), 0), 0) << path;
}

void Directory(const std::string& path, mode_t mode, uid_t owner, gid_t group) {
  ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path;
  ASSERT_EQ(chown(path.c_str(), owner, group), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;  // the set-id and sticky bits, past the umask
}

// Who writes. Every writer but this process is a forked child that ignores SIGXFSZ, as the
// program does, whose default action would end it before the write could fail.
enum class Writer {
  kThisProcess,
  kRoot,                // this process, which must be root: the files belong to unused ids
  kAnotherUser,         // a child as the unused writer id, a member of the team group
  kWithoutProc,         // a child as this user, in a mount namespace with nothing at /proc
  kUnderFileSizeLimit,  // a child with the file size limit set
};

// A file situation: what is there before the write, who writes the name, whether the write goes
// through, and what must hold of the files afterwards. A refused write must also leave every
// entry and the old file's content as they were.
struct FileSituation {
  const char* name;
  Writer writer;
  std::function<void(Files)> prepare;
  const char* target;
  bool written;
  std::function<void(Files)> check;
};

void PrintTo(const FileSituation& situation, std::ostream* out) {
  *out << situation.name;
}

// In a mount namespace of its own, an empty file system over /proc: no descriptor links.
bool HideProc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && access("/proc/self/fd", F_OK) != 0;
}

bool CanHideProc() {
  const pid_t pid = fork();
  if (pid == 0) _exit(HideProc() ? 0 : 1);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int kChildRefused = 0;
constexpr int kChildWrote = 1;
constexpr int kChildSetupFailed = 2;

int WriteInChild(Writer writer, const UnusedIds& ids, const std::string& target,
                 TemporaryNaming naming) {
  signal(SIGXFSZ, SIG_IGN);
  if (writer == Writer::kAnotherUser) {
    const gid_t team = ids.team;
    if (setgroups(1, &team) != 0 || setgid(ids.writer) != 0 || setuid(ids.writer) != 0) {
      return kChildSetupFailed;
    }
  }
  if (writer == Writer::kWithoutProc && !HideProc()) return kChildSetupFailed;
  const rlimit fileSize{kFileSizeLimit, kFileSizeLimit};
  if (writer == Writer::kUnderFileSizeLimit && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
    return kChildSetupFailed;
  }
  return WriteFileSafely(target, kNewContent, naming) == 0 ? kChildWrote : kChildRefused;
}

bool Write(Writer writer, const UnusedIds& ids, const std::string& target, TemporaryNaming naming) {
  if (writer == Writer::kThisProcess || writer == Writer::kRoot) {
    return WriteFileSafely(target, kNewContent, naming) == 0;
  }
  const pid_t pid = fork();
  if (pid == 0) _exit(WriteInChild(writer, ids, target, naming));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFSIGNALED(status)) << "the writer was ended by signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), kChildSetupFailed) << "the writer could not become itself";
  return WIFEXITED(status) && WEXITSTATUS(status) == kChildWrote;
}

class FileSituationTest
    : public WriteFileSafelyTest,
      public testing::WithParamInterface<std::tuple<FileSituation, TemporaryNaming>> {};

TEST_P(FileSituationTest, GivesTheOutcomeAndTheFilesAfterwards) {
  const auto& [situation, naming] = GetParam();
  if (situation.writer == Writer::kWithoutProc && !CanHideProc()) {
    GTEST_SKIP() << "needs a mount namespace of its own, where /proc can be hidden";
  }
  if (situation.writer == Writer::kRoot || situation.writer == Writer::kAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the files belong to ids no account uses";
    // The other user must reach the files.
    ASSERT_EQ(chmod(directory.Path().c_str(), 0755), 0);
  }
  const ScopedUmask mask(027);
  const std::string target = Path(situation.target);
  situation.prepare(*this);
  if (IsSkipped() || HasFatalFailure()) return;
  const std::vector<std::string> before = Entries();
  std::error_code loop;
  const bool hadFile = fs::is_regular_file(target, loop);
  struct stat status {};
  stat(target.c_str(), &status);
  inodeBefore = status.st_ino;
  const std::int64_t modifiedBefore = Nanoseconds(status.st_mtim);
  EXPECT_EQ(Write(situation.writer, ids, target, naming), situation.written);
  // A refused write changes nothing: not one entry, and no byte of the old file, not even for a
  // moment (its modification time stays).
  if (!situation.written) {
    EXPECT_EQ(Entries(), before);
    if (hadFile) {
      EXPECT_EQ(ModificationTime(target), modifiedBefore);
    }
    if (hadFile && access(target.c_str(), R_OK) == 0) {  // not a file of no bits, unless root
      EXPECT_EQ(test::ReadWholeFile(target), kOldContent);
    }
  }
  situation.check(*this);
}

const FileSituation kSituations[] = {
    {"ANewFileGetsTheModeOfAPlainCreate", Writer::kThisProcess, [](Files) {}, "new.dat", true,
     [](Files f) {
       EXPECT_EQ(test::ReadWholeFile(f.Path("new.dat")), kNewContent);
       EXPECT_EQ(PermissionBits(f.Path("new.dat")), 0640u);
       EXPECT_EQ(f.Entries(), std::vector<std::string>{"new.dat"});
     }},
    {"AReplacedFileKeepsItsPermissionBits", Writer::kThisProcess,
     [](Files f) { OldFile(f.Path("old.dat"), 0604); }, "old.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("old.dat"),
                 (FileState{f.me, f.myGroup, 0604, Inode::kNew, 1, std::string(kNewContent)}));
       EXPECT_EQ(f.Entries(), std::vector<std::string>{"old.dat"});
     }},
    {"FollowsSymbolicLinksAndKeepsThem", Writer::kThisProcess,
     [](Files f) {
       test::WriteWholeFile(f.Path("real.dat"), kOldContent);
       fs::create_symlink("real.dat", f.Path("relative"));
       fs::create_symlink("relative", f.Path("chain"));
     },
     "chain", true,
     [](Files f) {
       EXPECT_EQ(test::ReadWholeFile(f.Path("real.dat")), kNewContent);
       EXPECT_TRUE(fs::is_symlink(f.Path("chain")));
       EXPECT_TRUE(fs::is_symlink(f.Path("relative")));
       EXPECT_EQ(f.Entries(), (std::vector<std::string>{"chain", "real.dat", "relative"}));
     }},
    {"ALinkToNothingCreatesTheFileItNames", Writer::kThisProcess,
     [](Files f) {
       fs::create_directory(f.Path("sub"));
       fs::create_symlink(f.Path("sub/made.dat"), f.Path("absolute"));
     },
     "absolute", true,
     [](Files f) {
       EXPECT_EQ(test::ReadWholeFile(f.Path("sub/made.dat")), kNewContent);
       EXPECT_TRUE(fs::is_symlink(f.Path("absolute")));
     }},
    // A file that is not a regular one (a device, here a named pipe) cannot be renamed over.
    {"AFileThatIsNotRegularIsWrittenDirectly", Writer::kThisProcess,
     [](Files f) {
       ASSERT_EQ(mkfifo(f.Path("pipe").c_str(), 0644), 0);
       f.reader = open(f.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
       ASSERT_GE(f.reader, 0);
     },
     "pipe", true,
     [](Files f) {
       std::string received(kNewContent.size() + 1, '\0');
       const ssize_t count = read(f.reader, received.data(), received.size());
       received.resize(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
       EXPECT_EQ(received, kNewContent);
       EXPECT_TRUE(fs::is_fifo(f.Path("pipe")));
       EXPECT_EQ(f.Entries(), std::vector<std::string>{"pipe"});
     }},
    // Root may write any file; one that grants write to nobody is still refused.
    {"AReadOnlyFileIsRefused", Writer::kThisProcess,
     [](Files f) { OldFile(f.Path("f.dat"), 0444); }, "f.dat", false,
     [](Files f) { EXPECT_EQ(PermissionBits(f.Path("f.dat")), 0444u); }},
    {"AFileWithNoBitsAtAllIsRefused", Writer::kThisProcess,
     [](Files f) { OldFile(f.Path("f.dat"), 0); }, "f.dat", false,
     [](Files f) { EXPECT_EQ(PermissionBits(f.Path("f.dat")), 0u); }},
    {"ADirectoryIsRefused", Writer::kThisProcess,
     [](Files f) { fs::create_directory(f.Path("f.dat")); }, "f.dat", false,
     [](Files f) { EXPECT_TRUE(fs::is_empty(f.Path("f.dat"))); }},
    {"AMissingDirectoryIsRefused", Writer::kThisProcess, [](Files) {}, "missing/f.dat", false,
     [](Files f) { EXPECT_TRUE(f.Entries().empty()); }},
    {"ALinkLoopIsRefused", Writer::kThisProcess,
     [](Files f) {
       fs::create_symlink("loop2", f.Path("f.dat"));
       fs::create_symlink("f.dat", f.Path("loop2"));
     },
     "f.dat", false, [](Files) {}},
    // The identity of the file: who owns it, its links, the directory it stands in.
    {"RootKeepsTheOwnerAndGroupOfAUsersFile", Writer::kRoot,
     [](Files f) { OldFile(f.Path("f.dat"), 0644, f.ids.owner, f.ids.owner); }, "f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("f.dat"), (FileState{f.ids.owner, f.ids.owner, 0644, Inode::kNew, 1,
                                              std::string(kNewContent)}));
       EXPECT_EQ(f.Entries(), std::vector<std::string>{"f.dat"});
     }},
    {"AGroupMemberKeepsTheOwnerOfAGroupFile", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("shared"), 02775, f.ids.owner, f.ids.team);
       OldFile(f.Path("shared/f.dat"), 0664, f.ids.owner, f.ids.team);
     },
     "shared/f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("shared/f.dat"), (FileState{f.ids.owner, f.ids.team, 0664, Inode::kSame, 1,
                                                     std::string(kNewContent)}));
       EXPECT_EQ(f.Entries("shared"), std::vector<std::string>{"f.dat"});
     }},
    {"BothHardLinksShowTheNewContent", Writer::kThisProcess,
     [](Files f) {
       OldFile(f.Path("f.dat"), 0644);
       fs::create_hard_link(f.Path("f.dat"), f.Path("link.dat"));
     },
     "f.dat", true,
     [](Files f) {
       const FileState both{f.me, f.myGroup, 0644, Inode::kSame, 2, std::string(kNewContent)};
       EXPECT_EQ(f.State("f.dat"), both);
       EXPECT_EQ(f.State("link.dat"), both);
       EXPECT_EQ(f.Entries(), (std::vector<std::string>{"f.dat", "link.dat"}));
     }},
    // Another user's own file, in their own directory.
    {"AnotherUserReplacesTheirOwnFile", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("own"), 0755, f.ids.writer, f.ids.writer);
       OldFile(f.Path("own/f.dat"), 0640, f.ids.writer, f.ids.writer);
     },
     "own/f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("own/f.dat"), (FileState{f.ids.writer, f.ids.writer, 0640, Inode::kNew, 1,
                                                  std::string(kNewContent)}));
       EXPECT_EQ(f.Entries("own"), std::vector<std::string>{"f.dat"});
     }},
    {"AWritableFileInADirectoryThatRefusesNewFiles", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("locked"), 0755, f.ids.owner, f.ids.owner);
       OldFile(f.Path("locked/f.dat"), 0666, f.ids.owner, f.ids.owner);
     },
     "locked/f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("locked/f.dat"), (FileState{f.ids.owner, f.ids.owner, 0666, Inode::kSame,
                                                     1, std::string(kNewContent)}));
       EXPECT_EQ(f.Entries("locked"), std::vector<std::string>{"f.dat"});
     }},
    // The directory is the file's owner's, so that fs.protected_regular lets the open be.
    {"AnotherUsersWritableFileInAStickyDirectory", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("sticky"), 01777, f.ids.owner, f.ids.owner);
       OldFile(f.Path("sticky/f.dat"), 0666, f.ids.owner, f.ids.owner);
     },
     "sticky/f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("sticky/f.dat"), (FileState{f.ids.owner, f.ids.owner, 0666, Inode::kSame,
                                                     1, std::string(kNewContent)}));
       EXPECT_EQ(f.Entries("sticky"), std::vector<std::string>{"f.dat"});
     }},
    {"AReadOnlyFileInADirectoryThatRefusesNewFilesIsRefused", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("locked"), 0755, f.ids.owner, f.ids.owner);
       OldFile(f.Path("locked/f.dat"), 0644, f.ids.owner, f.ids.owner);
     },
     "locked/f.dat", false,
     [](Files f) {
       EXPECT_EQ(f.State("locked/f.dat"), (FileState{f.ids.owner, f.ids.owner, 0644, Inode::kSame,
                                                     1, std::string(kOldContent)}));
       EXPECT_EQ(f.Entries("locked"), std::vector<std::string>{"f.dat"});
     }},
    {"AReadOnlyFileInAStickyDirectoryIsRefused", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("sticky"), 01777, f.me, f.myGroup);
       OldFile(f.Path("sticky/f.dat"), 0644, f.ids.owner, f.ids.owner);
     },
     "sticky/f.dat", false,
     [](Files f) {
       EXPECT_EQ(f.State("sticky/f.dat"), (FileState{f.ids.owner, f.ids.owner, 0644, Inode::kSame,
                                                     1, std::string(kOldContent)}));
       EXPECT_EQ(f.Entries("sticky"), std::vector<std::string>{"f.dat"});
     }},
    {"ANewFileInADirectoryThatRefusesNewFilesIsRefused", Writer::kAnotherUser,
     [](Files f) { Directory(f.Path("locked"), 0755, f.ids.owner, f.ids.owner); }, "locked/f.dat",
     false, [](Files f) { EXPECT_TRUE(f.Entries("locked").empty()); }},
    // The limit is set without ignoring SIGXFSZ: the program itself must turn it into a failure.
    {"AFileSizeLimitRefusesTheRename", Writer::kUnderFileSizeLimit,
     [](Files f) { OldFile(f.Path("f.dat"), 0644); }, "f.dat", false,
     [](Files f) {
       EXPECT_EQ(f.State("f.dat"),
                 (FileState{f.me, f.myGroup, 0644, Inode::kSame, 1, std::string(kOldContent)}));
     }},
    {"AFileSizeLimitRefusesTheRewriteInPlace", Writer::kUnderFileSizeLimit,
     [](Files f) {
       OldFile(f.Path("f.dat"), 0644);
       fs::create_hard_link(f.Path("f.dat"), f.Path("link.dat"));
     },
     "f.dat", false,
     [](Files f) {
       EXPECT_EQ(f.State("f.dat"),
                 (FileState{f.me, f.myGroup, 0644, Inode::kSame, 2, std::string(kOldContent)}));
     }},
    {"LeftoverTemporaryFilesWithTheWritersPidBlockNothing", Writer::kThisProcess,
     [](Files f) {
       OldFile(f.Path("f.dat"), 0644);
       for (int counter = 0; counter < kLeftovers; ++counter) {
         test::WriteWholeFile(
             f.Path(".f.dat." + std::to_string(getpid()) + "." + std::to_string(counter) + ".tmp"),
             "left over");
       }
     },
     "f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("f.dat"),
                 (FileState{f.me, f.myGroup, 0644, Inode::kNew, 1, std::string(kNewContent)}));
       EXPECT_EQ(f.Entries().size(), kLeftovers + 1u);  // the leftovers are another run's
     }},
    // Without /proc the directory of an open file cannot be found: an existing file is rewritten
    // in place, through its link too, and a new one is made by rename under its own name.
    {"WithoutProcAFileIsRewrittenInPlace", Writer::kWithoutProc,
     [](Files f) {
       OldFile(f.Path("real.dat"), 0644);
       fs::create_symlink("real.dat", f.Path("f.dat"));
     },
     "f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("real.dat"),
                 (FileState{f.me, f.myGroup, 0644, Inode::kSame, 1, std::string(kNewContent)}));
       EXPECT_TRUE(fs::is_symlink(f.Path("f.dat")));
       EXPECT_EQ(f.Entries(), (std::vector<std::string>{"f.dat", "real.dat"}));
     }},
    {"WithoutProcANewFileIsMadeByRename", Writer::kWithoutProc, [](Files) {}, "new.dat", true,
     [](Files f) {
       EXPECT_EQ(test::ReadWholeFile(f.Path("new.dat")), kNewContent);
       EXPECT_EQ(f.Entries(), std::vector<std::string>{"new.dat"});
     }},
    {"ExtendedAttributesAreKept", Writer::kThisProcess,
     [](Files f) {
       OldFile(f.Path("f.dat"), 0644);
       constexpr std::string_view kValue = "typed by hand";
       if (setxattr(f.Path("f.dat").c_str(), "user.origin", kValue.data(), kValue.size(), 0) != 0) {
         GTEST_SKIP() << "this file system keeps no user attributes";
       }
     },
     "f.dat", true,
     [](Files f) {
       EXPECT_EQ(f.State("f.dat"),
                 (FileState{f.me, f.myGroup, 0644, Inode::kNew, 1, std::string(kNewContent)}));
       std::string value(64, '\0');
       const ssize_t size =
           getxattr(f.Path("f.dat").c_str(), "user.origin", value.data(), value.size());
       value.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
       EXPECT_EQ(value, "typed by hand");
     }},
};

INSTANTIATE_TEST_SUITE_P(Situations, FileSituationTest,
                         testing::Combine(testing::ValuesIn(kSituations),
                                          testing::Values(TemporaryNaming::kUnnamedWhereSupported,
                                                          TemporaryNaming::kNamed)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  NamingSuffix(std::get<1>(info.param));
                         });

// Access lists as the kernel keeps them in the attributes system.posix_acl_access (a file's) and
// system.posix_acl_default (what a directory's new files inherit): a version, then one entry
// after another (tag, permissions, id), little-endian, in the order of the tags.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";

enum AclTag : std::uint16_t {
  kOwnerEntry = 0x01,
  kUserEntry = 0x02,
  kGroupEntry = 0x04,
  kNamedGroupEntry = 0x08,
  kMaskEntry = 0x10,
  kOtherEntry = 0x20,
};

struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;  // read 4, write 2, execute 1
  std::uint32_t id;
};

constexpr std::uint32_t kNoId = 0xFFFFFFFF;
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kReadWrite = 6;
constexpr std::uint16_t kReadOnly = 4;
constexpr std::uint16_t kNone = 0;

std::string AclBytes(std::initializer_list<AclEntry> entries) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int k = 0; k < size; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  put(kAclVersion, 4);
  for (const AclEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

std::optional<std::string> AttributeOf(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(size));
  return value;
}

// Everything that decides who may do what with a file.
struct AccessRights {
  uid_t owner;
  gid_t group;
  mode_t mode;
  std::optional<std::string> list;
  bool operator==(const AccessRights&) const = default;
};

void PrintTo(const AccessRights& rights, std::ostream* out) {
  *out << rights.owner << ":" << rights.group << " mode " << std::oct << rights.mode << std::dec
       << (rights.list ? ", a list of " + std::to_string(rights.list->size()) + " bytes"
                       : ", no list");
}

AccessRights RightsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return {status.st_uid, status.st_gid, status.st_mode & 07777, AttributeOf(path, kAccessList)};
}

// W in a directory whose default list gives another user write and the owning group read only,
// as `setfacl -d -m u:OTHER:rw` makes it: a replaced file keeps exactly the rights it had
// (its own list, or none, whatever the temporary file inherited), on the rename path; a new file
// gets what a plain create gives it there, the inherited list included.
struct AccessListCase {
  const char* name;
  bool oldFile;
  bool ownList;  // the old file has a list of its own
};

void PrintTo(const AccessListCase& c, std::ostream* out) {
  *out << c.name;
}

class AccessListTest
    : public WriteFileSafelyTest,
      public testing::WithParamInterface<std::tuple<AccessListCase, TemporaryNaming>> {};

TEST_P(AccessListTest, TheFileHasTheRightsItHadOrThoseOfAPlainCreate) {
  const auto& [c, naming] = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the file belongs to ids no account uses";
  const ScopedUmask mask(027);
  const std::string shared = Path("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0775), 0);
  const std::string defaults = AclBytes({{kOwnerEntry, kReadWrite, kNoId},
                                         {kUserEntry, kReadWrite, ids.writer},
                                         {kGroupEntry, kReadOnly, kNoId},
                                         {kMaskEntry, kReadWrite, kNoId},
                                         {kOtherEntry, kNone, kNoId}});
  if (setxattr(shared.c_str(), kDefaultList, defaults.data(), defaults.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
  }
  const std::string target = shared + "/f.dat";
  const std::string plain = shared + "/plain.dat";
  if (c.oldFile) {
    OldFile(target, 0664, ids.owner, ids.team);
    const std::string own = AclBytes({{kOwnerEntry, kReadWrite, kNoId},
                                      {kUserEntry, kReadOnly, ids.writer},
                                      {kGroupEntry, kReadWrite, kNoId},
                                      {kNamedGroupEntry, kReadWrite, ids.owner},
                                      {kMaskEntry, kReadWrite, kNoId},
                                      {kOtherEntry, kReadOnly, kNoId}});
    // Made here, the file inherited the default list: it gets its own, or none, as one made
    // before the directory had its default list.
    if (c.ownList) {
      ASSERT_EQ(setxattr(target.c_str(), kAccessList, own.data(), own.size(), 0), 0);
    } else {
      ASSERT_EQ(removexattr(target.c_str(), kAccessList), 0);
    }
  } else {
    const int created = open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(created, 0);
    close(created);
  }
  const AccessRights expected = RightsOf(c.oldFile ? target : plain);
  ASSERT_EQ(expected.list.has_value(), c.ownList || !c.oldFile);
  struct stat before {};
  stat(target.c_str(), &before);
  ASSERT_EQ(WriteFileSafely(target, kNewContent, naming), 0);
  EXPECT_EQ(RightsOf(target), expected);
  EXPECT_EQ(test::ReadWholeFile(target), kNewContent);
  if (c.oldFile) {
    struct stat after {};
    stat(target.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced by rename";
    EXPECT_EQ(Entries("shared"), std::vector<std::string>{"f.dat"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    DefaultList, AccessListTest,
    testing::Combine(
        testing::Values(AccessListCase{"AFileWithNoListGetsNone", true, false},
                        AccessListCase{"AFileKeepsItsOwnList", true, true},
                        AccessListCase{"ANewFileInheritsTheDefaultList", false, false}),
        testing::Values(TemporaryNaming::kUnnamedWhereSupported, TemporaryNaming::kNamed)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + NamingSuffix(std::get<1>(info.param));
    });

// Two writers of one file at once, a few hundred times: both succeed, and the file is always one
// of the two contents whole. Through a second hard link the writes go in place, where only the
// lock keeps them apart; through one link they go by rename, where the writer that waited finds
// the other's new file under the name and writes that one.
struct WriterPair {
  const char* name;
  bool secondLink;
};

void PrintTo(const WriterPair& pair, std::ostream* out) {
  *out << pair.name;
}

constexpr int kWriterPairs = 300;
constexpr std::size_t kLongContentBytes = 1 << 16;

class TwoWritersTest : public WriteFileSafelyTest,
                       public testing::WithParamInterface<WriterPair> {};

TEST_P(TwoWritersTest, LeaveOneContentWhole) {
  const std::string shortContent(kNewContent);
  const std::string longContent(kLongContentBytes, 'x');
  const std::string second = GetParam().secondLink ? "link.dat" : "f.dat";
  const std::vector<std::string> entries = GetParam().secondLink
                                               ? std::vector<std::string>{"f.dat", "link.dat"}
                                               : std::vector<std::string>{"f.dat"};
  for (int pair = 0; pair < kWriterPairs; ++pair) {
    test::WriteWholeFile(Path("f.dat"), kOldContent);
    if (GetParam().secondLink && pair == 0) fs::create_hard_link(Path("f.dat"), Path("link.dat"));
    std::array<pid_t, 2> writers{};
    writers[0] = fork();
    if (writers[0] == 0) _exit(WriteFileSafely(Path("f.dat"), shortContent));
    writers[1] = fork();
    if (writers[1] == 0) _exit(WriteFileSafely(Path(second), longContent));
    for (const pid_t writer : writers) {
      int status = 0;
      ASSERT_EQ(waitpid(writer, &status, 0), writer);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << pair;
    }
    const std::string found = test::ReadWholeFile(Path("f.dat"));
    ASSERT_TRUE(found == shortContent || found == longContent)
        << "pair " << pair << ": " << found.size() << " bytes, "
        << std::count(found.begin(), found.end(), '\0') << " of them zero";
    ASSERT_EQ(Entries(), entries) << "pair " << pair;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, TwoWritersTest,
                         testing::Values(WriterPair{"InPlace", true},
                                         WriterPair{"ByRename", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A system of order 2 whose values stand far apart, after empty lines that the reader skips, so
// that one read of the file takes many blocks and a read without the lock would meet a rewrite
// half done.
std::string PaddedSystem(std::string_view first, std::size_t padding) {
  std::string text = "2\r\n";
  for (int k = 0; k < 6; ++k) {
    text += std::string(padding, '\n');
    text += std::string(first) + std::to_string(k) + "\r\n";
  }
  return text;
}

constexpr int kRewrites = 100;
constexpr std::size_t kPadding = 40'000;

// A reader while a writer rewrites the file in place again and again, between two systems of
// different lengths: every read gives one of the two systems whole.
TEST_F(WriteFileSafelyTest, AReaderDuringRewritesSeesTheOldSystemOrTheNew) {
  const std::array<std::string, 2> systems = {PaddedSystem("1", kPadding),
                                              PaddedSystem("2", kPadding + kPadding / 3)};
  test::WriteWholeFile(Path("f.dat"), systems[0]);
  fs::create_hard_link(Path("f.dat"), Path("link.dat"));
  const pid_t writer = fork();
  if (writer == 0) {
    for (int k = 1; k <= kRewrites; ++k) {
      if (WriteFileSafely(Path("link.dat"), systems[k % 2]) != 0) _exit(1);
    }
    _exit(0);
  }
  int reads = 0;
  int status = 0;
  while (waitpid(writer, &status, WNOHANG) == 0) {
    const SystemRead read = ReadSystemFile(Path("f.dat"));
    ++reads;
    ASSERT_TRUE(read.Complete()) << "read " << reads << " stopped at line " << read.line;
    const std::string_view first = read.values.Token(0).substr(0, 1);
    for (std::size_t k = 0; k < read.values.Count(); ++k) {
      ASSERT_EQ(read.values.Token(k), std::string(first) + std::to_string(k))
          << "read " << reads << " mixes the systems";
    }
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(reads, 1);
}

// The file systems here all reserve space; what the rewrite in place decides where one cannot,
// and on the answers of one that can.
struct SpaceCase {
  const char* name;
  SpaceAnswer answer;
  int refusal;  // the error number the rewrite gives up with, 0 when it begins
};

void PrintTo(const SpaceCase& space, std::ostream* out) {
  *out << space.name;
}

class RewriteRefusalTest : public testing::TestWithParam<SpaceCase> {};

TEST_P(RewriteRefusalTest, DecidesWhetherTheRewriteBegins) {
  EXPECT_EQ(RewriteRefusal(GetParam().answer), GetParam().refusal);
}

constexpr std::uint64_t kNeeded = 4096;

INSTANTIATE_TEST_SUITE_P(
    Answers, RewriteRefusalTest,
    testing::Values(
        SpaceCase{"Reserved", {0, kNeeded, std::nullopt}, 0},
        SpaceCase{"AFullDiskRefuses", {ENOSPC, kNeeded, kNeeded}, ENOSPC},
        SpaceCase{"AQuotaRefuses", {EDQUOT, kNeeded, kNeeded}, EDQUOT},
        SpaceCase{"AFileSizeLimitRefuses", {EFBIG, kNeeded, kNeeded}, EFBIG},
        SpaceCase{"AnotherErrorRefuses", {EIO, kNeeded, kNeeded}, EIO},
        SpaceCase{"CannotReserveButHasTheRoom", {EOPNOTSUPP, kNeeded, kNeeded}, 0},
        SpaceCase{"CannotReserveAndLacksOneByte", {EOPNOTSUPP, kNeeded, kNeeded - 1}, ENOSPC},
        SpaceCase{"AKernelThatCannotReserveLacksTheRoom", {ENOSYS, kNeeded, 0}, ENOSPC},
        SpaceCase{"CannotReserveNorTell", {EOPNOTSUPP, kNeeded, std::nullopt}, 0},
        SpaceCase{"CannotReserveAndNeedsNothingBeyondItsBlocks", {EOPNOTSUPP, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
