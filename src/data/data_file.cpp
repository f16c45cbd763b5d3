#include "data/data_file.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "data/rows_file.h"
#include "numeric/integer_text.h"
#include "numeric/real_text.h"
#include "numeric/token_read.h"
#include "text/string_stream.h"
#include "text/text_lines.h"

namespace gj {
namespace {

constexpr std::int16_t kNoFieldWidth = 0;

// Where the reading stopped: the token's line and text.
template <typename Value>
void StopAt(SystemRead& read, ReadProblem problem, const ScannedToken<Value>& scanned) {
  read.problem = problem;
  read.line = scanned.line;
  read.token = std::string(scanned.token.View());
  read.conversion = scanned.status;
}

// The order's line: an integer token, of which the low 16 bits count, in 2..20.
bool ReadOrder(TextSource& source, SystemRead& read) {
  const ScannedToken<std::int32_t> scanned = ScanIntegerToken(source);
  if (scanned.Missing()) {
    StopAt(read, ReadProblem::DataEnded, scanned);
    return false;
  }
  if (scanned.Refused()) {
    StopAt(read, ReadProblem::OrderRefused, scanned);
    return false;
  }
  read.order = static_cast<std::int16_t>(static_cast<std::uint16_t>(scanned.value));
  if (read.order < MinRows || read.order > MaxRows) {
    StopAt(read, ReadProblem::OrderOutOfRange, scanned);
    return false;
  }
  read.orderAccepted = true;
  SkipRestOfLine(source);
  return true;
}

// One value a line; a value missing because the data ended (the end of the file, or a character
// 26) makes the file incomplete.
bool ReadValue(TextSource& source, SystemRead& read) {
  const ScannedToken<Real6> scanned = ScanRealToken(source);
  if (scanned.Missing() || scanned.Refused()) {
    StopAt(read, scanned.Missing() ? ReadProblem::DataEnded : ReadProblem::ValueRefused, scanned);
    return false;
  }
  read.values.Add(scanned.value, scanned.token.View());
  SkipRestOfLine(source);
  return true;
}

// What moves when a file is written: its size and its change time.
struct FileChange {
  off_t size = 0;
  timespec changed{};
  bool operator==(const FileChange& other) const {
    return size == other.size && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

std::optional<FileChange> ChangeOf(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return FileChange{status.st_size, status.st_ctim};
}

// A file system may keep its times in steps of a clock tick, so a change within the last few
// milliseconds may be followed by another one that keeps the same time: such a file is read again
// a moment later.
constexpr std::chrono::milliseconds kSettleTime{10};
constexpr std::chrono::milliseconds kRereadPause{15};

bool Settled(const FileChange& change) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto age = std::chrono::seconds(now.tv_sec - change.changed.tv_sec) +
                   std::chrono::nanoseconds(now.tv_nsec - change.changed.tv_nsec);
  // A time ahead of this clock (another machine's file system) cannot be judged so.
  return age < std::chrono::nanoseconds::zero() || age >= kSettleTime;
}

// One read of the whole file from its start.
SystemRead ReadFromStart(int fd, SystemForm form, const std::function<void()>& afterBlock) {
  FileSource again;
  if (lseek(fd, 0, SEEK_SET) != 0) {
    SystemRead read;
    read.problem = ReadProblem::ReadFailed;
    read.error = errno;
    return read;
  }
  again.Borrow(fd);
  again.WatchBlocks(afterBlock);
  return ReadSystem(again, form);
}

SystemRead ReadUnlocked(const FileSource& file, SystemForm form,
                        const std::function<void()>& afterBlock) {
  for (int attempt = 0; attempt <= kUnlockedRereads; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRereadPause);
    const std::optional<FileChange> before = ChangeOf(file.Fd());
    SystemRead read = ReadFromStart(file.Fd(), form, afterBlock);
    const std::optional<FileChange> after = ChangeOf(file.Fd());
    read.unlocked = true;
    if (before && after && *before == *after && Settled(*before)) return read;
  }
  SystemRead changed;
  changed.problem = ReadProblem::FileChanged;
  changed.unlocked = true;
  return changed;
}

}  // namespace

SystemRead ReadSystem(TextSource& source) {
  SystemRead read;
  if (!ReadOrder(source, read)) return read;
  const std::size_t expected = read.ValuesExpected();
  while (read.values.Count() < expected && ReadValue(source, read)) {
  }
  return read;
}

SystemRead ReadSystem(FileSource& file, SystemForm form) {
  TextSource& source = file;
  SystemRead read = form == SystemForm::Rows ? ReadRows(source) : ReadSystem(source);
  // A read of the file system that failed ended the data early, perhaps inside a number.
  if (file.ReadFailed()) {
    read.problem = ReadProblem::ReadFailed;
    read.error = file.ReadError();
  }
  return read;
}

SystemRead ReadSystemFile(const std::string& path, SystemForm form,
                          const std::function<void()>& afterBlock) {
  FileSource file;
  if (!file.Open(path)) {
    SystemRead read;
    read.problem = ReadProblem::OpenFailed;
    read.error = file.OpenError();
    return read;
  }
  if (file.Unlocked()) return ReadUnlocked(file, form, afterBlock);
  return ReadSystem(file, form);
}

std::string DataFileText(int n, const AugmentedMatrix& matrix) {
  StringTarget text;
  WriteIntegerField(text, n, kNoFieldWidth);
  text.WriteLineEnd();
  auto writeValue = [&](int i, int j) {
    WriteFullPrecision(text, matrix(i, j));
    text.WriteLineEnd();
  };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) writeValue(i, j);
  }
  for (int i = 1; i <= n; ++i) writeValue(i, n + 1);
  return text.Text();
}

}  // namespace gj
