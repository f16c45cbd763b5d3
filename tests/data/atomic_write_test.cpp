#include "data/atomic_write.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "data/in_place_write.h"
#include "support/run_program.h"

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

// Numeric ids that no account or group of this machine uses: the files of other users, and a
// writer who is another user, without creating accounts.
struct UnusedIds {
  uid_t owner = 0;   // owns the other users' files, as user and as group
  uid_t writer = 0;  // writes them, as user and as primary group
  gid_t team = 0;    // a group that the writer is a member of
};

// Below the overflow id 65534, so that a user namespace maps them.
constexpr id_t kFirstCandidateId = 61000;

UnusedIds FindUnusedIds() {
  std::vector<id_t> found;
  for (id_t id = kFirstCandidateId; found.size() < 3; ++id) {
    if (getpwuid(id) == nullptr && getgrgid(id) == nullptr) found.push_back(id);
  }
  return {found[0], found[1], found[2]};
}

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
    {"AnotherUsersWritableFileInAStickyDirectory", Writer::kAnotherUser,
     [](Files f) {
       Directory(f.Path("sticky"), 01777, f.me, f.myGroup);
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

// A writer ended by a signal at random moments, a few hundred times: the target is always the
// old file or the new one, never a mixture or a cut. On the rename path that holds even for
// SIGKILL; on the in-place path for the signals that the write holds back. The new content is
// shorter, so that a rewrite cut before its truncation shows.
struct SignalStorm {
  const char* name;
  int signal;
  bool secondLink;  // a second hard link sends the write in place
  TemporaryNaming naming;
  int rounds;
};

void PrintTo(const SignalStorm& storm, std::ostream* out) {
  *out << storm.name;
}

constexpr std::size_t kStormOldBytes = 1 << 18;
constexpr std::size_t kStormNewBytes = kStormOldBytes / 2;
// The kills fall from the start of the child to well after the time a whole write takes.
constexpr double kStormSpan = 1.5;
// The time of a whole write is the shortest of a few, as the first one may be slow.
constexpr int kStormTimings = 3;
constexpr unsigned kStormSeed = 11;

class SignalStormTest : public WriteFileSafelyTest,
                        public testing::WithParamInterface<SignalStorm> {
 protected:
  // Forks a writer, sends it the signal after `delay` (none: lets it finish), reaps it.
  void RunWriter(std::optional<std::chrono::nanoseconds> delay) {
    const pid_t pid = fork();
    if (pid == 0) _exit(WriteFileSafely(Path("f.dat"), kNew, GetParam().naming));
    if (delay) {
      std::this_thread::sleep_for(*delay);
      kill(pid, GetParam().signal);
    }
    waitpid(pid, nullptr, 0);
  }

  void PrepareOldFile() {
    for (const std::string& entry : Entries()) fs::remove(Path(entry));
    test::WriteWholeFile(Path("f.dat"), kOld);
    if (GetParam().secondLink) fs::create_hard_link(Path("f.dat"), Path("link.dat"));
  }

  const std::string kOld = std::string(kStormOldBytes, 'o');
  const std::string kNew = std::string(kStormNewBytes, 'n');
};

TEST_P(SignalStormTest, LeavesTheOldFileOrTheNewOne) {
  using Clock = std::chrono::steady_clock;
  Clock::duration whole = Clock::duration::max();
  for (int run = 0; run < kStormTimings; ++run) {
    PrepareOldFile();
    const Clock::time_point start = Clock::now();
    RunWriter(std::nullopt);
    whole = std::min(whole, Clock::now() - start);
    ASSERT_EQ(test::ReadWholeFile(Path("f.dat")), kNew);
  }
  const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(whole * kStormSpan);
  std::mt19937_64 random(kStormSeed);
  int old = 0;
  int replaced = 0;
  for (int round = 0; round < GetParam().rounds; ++round) {
    PrepareOldFile();
    RunWriter(std::chrono::nanoseconds(
        std::uniform_int_distribution<std::int64_t>(0, span.count())(random)));
    const std::string found = test::ReadWholeFile(Path("f.dat"));
    ASSERT_TRUE(found == kOld || found == kNew)
        << "round " << round << ": " << found.size() << " bytes, "
        << std::count(found.begin(), found.end(), 'n') << " of them new";
    ++(found == kOld ? old : replaced);
  }
  // Kills before and after the write, or the loop showed nothing.
  EXPECT_GT(old, 0);
  EXPECT_GT(replaced, 0);
}

INSTANTIATE_TEST_SUITE_P(Storms, SignalStormTest,
                         testing::Values(SignalStorm{"KilledOnTheRenamePath_UnnamedTemporary",
                                                     SIGKILL, false,
                                                     TemporaryNaming::kUnnamedWhereSupported, 200},
                                         SignalStorm{"KilledOnTheRenamePath_NamedTemporary",
                                                     SIGKILL, false, TemporaryNaming::kNamed, 200},
                                         SignalStorm{"InterruptedInPlace", SIGINT, true,
                                                     TemporaryNaming::kUnnamedWhereSupported, 200},
                                         SignalStorm{"TerminatedInPlace", SIGTERM, true,
                                                     TemporaryNaming::kUnnamedWhereSupported, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file systems here all reserve space; what the rewrite in place decides where one cannot,
// and on the answers of one that can.
struct SpaceCase {
  const char* name;
  SpaceAnswer answer;
  bool room;
};

void PrintTo(const SpaceCase& space, std::ostream* out) {
  *out << space.name;
}

class RoomForRewriteTest : public testing::TestWithParam<SpaceCase> {};

TEST_P(RoomForRewriteTest, DecidesWhetherTheRewriteBegins) {
  EXPECT_EQ(RoomForRewrite(GetParam().answer), GetParam().room);
}

constexpr std::uint64_t kNeeded = 4096;

INSTANTIATE_TEST_SUITE_P(
    Answers, RoomForRewriteTest,
    testing::Values(
        SpaceCase{"Reserved", {0, kNeeded, std::nullopt}, true},
        SpaceCase{"AFullDiskRefuses", {ENOSPC, kNeeded, kNeeded}, false},
        SpaceCase{"AQuotaRefuses", {EDQUOT, kNeeded, kNeeded}, false},
        SpaceCase{"AFileSizeLimitRefuses", {EFBIG, kNeeded, kNeeded}, false},
        SpaceCase{"AnotherErrorRefuses", {EIO, kNeeded, kNeeded}, false},
        SpaceCase{"CannotReserveButHasTheRoom", {EOPNOTSUPP, kNeeded, kNeeded}, true},
        SpaceCase{"CannotReserveAndLacksOneByte", {EOPNOTSUPP, kNeeded, kNeeded - 1}, false},
        SpaceCase{"AKernelThatCannotReserveLacksTheRoom", {ENOSYS, kNeeded, 0}, false},
        SpaceCase{"CannotReserveNorTell", {EOPNOTSUPP, kNeeded, std::nullopt}, true},
        SpaceCase{"CannotReserveAndNeedsNothingBeyondItsBlocks", {EOPNOTSUPP, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gj
