#include "data/data_file.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "bytes/control_bytes.h"
#include "data/rows_file.h"
#include "numeric/decimal_token.h"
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

bool IsBlankOrTab(int c) {
  return c == kSpace || c == kTab;
}

// The end of a line for the reader: CR, LF, a character 26 or the end of the data.
bool EndsLine(int c) {
  return c == kEndOfData || c == kEndOfDataMark || c == kCarriageReturn || c == kLineFeed;
}

// Passes over the blanks and tabs after a number; true when more stands before the line end.
bool MoreAfterNumber(TextSource& source) {
  int c = source.Peek();
  while (IsBlankOrTab(c)) {
    source.Advance();
    c = source.Peek();
  }
  return !EndsLine(c);
}

// What the order's line holds: more than blanks and tabs after the order's token, a comma, and
// how many of its fields (split at blanks, tabs, other control characters and commas) are
// numbers.
struct OrderLine {
  bool more = false;
  bool comma = false;
  int numbers = 0;
};

// Reads the order's line from its token on, up to its line end, which stays unread; the first
// field begins with the token and takes the characters that go on from it.
OrderLine ScanOrderLine(TextSource& source, const Token& token) {
  OrderLine line;
  Token field = token;
  std::size_t length = token.length;
  const auto endField = [&] {
    field.length = length;
    if (length != 0 && length <= kRealTokenLimit && !ConvertNumber(field.View()).Failed()) {
      ++line.numbers;
    }
    length = 0;
  };
  line.comma = token.View().find(',') != std::string_view::npos;
  for (int c = source.Peek(); !EndsLine(c); c = source.Peek()) {
    source.Advance();
    if (!IsBlankOrTab(c)) line.more = true;
    if (c == ',') line.comma = true;
    if (c <= kSpace || c == ',') {
      endField();
    } else {
      if (length < kRealTokenLimit) field.chars[length] = static_cast<char>(c);
      ++length;
    }
  }
  endField();
  return line;
}

// The order's line: an integer token, of which the low 16 bits count, in 2..20.
bool ReadOrder(TextSource& source, SystemRead& read, LongTokens longTokens) {
  const ScannedToken<std::int32_t> scanned = ScanIntegerToken(source);
  if (scanned.Missing()) {
    StopAt(read, ReadProblem::DataEnded, scanned);
    return false;
  }
  const bool goesOn = TokenGoesOn(source, scanned.token, kIntegerTokenLimit);
  const OrderLine line = ScanOrderLine(source, scanned.token);
  read.orderLineHoldsRow = line.comma || line.numbers > 1;
  if (scanned.Refused()) {
    StopAt(read, ReadProblem::OrderRefused, scanned);
    return false;
  }
  if (goesOn && longTokens == LongTokens::Refuse) {
    StopAt(read, ReadProblem::OrderTooLong, scanned);
    return false;
  }
  read.order = static_cast<std::int16_t>(static_cast<std::uint16_t>(scanned.value));
  if (read.order < MinRows || read.order > MaxRows) {
    StopAt(read, ReadProblem::OrderOutOfRange, scanned);
    return false;
  }
  read.orderAccepted = true;
  if (line.more) read.textAfterNumberLine = scanned.line;
  SkipRestOfLine(source);
  return true;
}

// One value a line; a value missing because the data ended (the end of the file, or a character
// 26) makes the file incomplete.
bool ReadValue(TextSource& source, SystemRead& read, LongTokens longTokens) {
  const ScannedToken<AcceptedNumber> scanned = ScanNumberToken(source);
  if (scanned.Missing()) {
    StopAt(read, ReadProblem::DataEnded, scanned);
    return false;
  }
  if (longTokens == LongTokens::Refuse && TokenGoesOn(source, scanned.token, kRealTokenLimit)) {
    // Refused for its length, whatever its first characters would say.
    StopAt(read, ReadProblem::ValueTooLong, scanned);
    read.conversion = ConversionStatus::Ok;
    return false;
  }
  if (scanned.Refused()) {
    StopAt(read, ReadProblem::ValueRefused, scanned);
    return false;
  }
  read.values.Add(scanned.value, scanned.token.View());
  if (MoreAfterNumber(source) && read.textAfterNumberLine == 0) {
    read.textAfterNumberLine = scanned.line;
  }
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

// How a file is read: its form and what becomes of a long token.
struct ReadRules {
  SystemForm form;
  LongTokens longTokens;
};

// One read of the whole file from its start.
SystemRead ReadFromStart(int fd, ReadRules rules, const std::function<void()>& afterBlock) {
  FileSource again;
  if (lseek(fd, 0, SEEK_SET) != 0) {
    SystemRead read;
    read.problem = ReadProblem::ReadFailed;
    read.error = errno;
    return read;
  }
  again.Borrow(fd);
  again.WatchBlocks(afterBlock);
  return ReadSystem(again, rules.form, rules.longTokens);
}

SystemRead ReadUnlocked(const FileSource& file, ReadRules rules,
                        const std::function<void()>& afterBlock) {
  for (int attempt = 0; attempt <= kUnlockedRereads; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRereadPause);
    const std::optional<FileChange> before = ChangeOf(file.Fd());
    SystemRead read = ReadFromStart(file.Fd(), rules, afterBlock);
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

SystemRead ReadSystem(TextSource& source, LongTokens longTokens) {
  SystemRead read;
  if (!ReadOrder(source, read, longTokens)) return read;
  const std::size_t expected = read.ValuesExpected();
  while (read.values.Count() < expected && ReadValue(source, read, longTokens)) {
  }
  return read;
}

SystemRead ReadSystem(FileSource& file, SystemForm form, LongTokens longTokens) {
  TextSource& source = file;
  SystemRead read = form == SystemForm::Rows ? ReadRows(source) : ReadSystem(source, longTokens);
  // A read of the file system that failed ended the data early, perhaps inside a number.
  if (file.ReadFailed()) {
    read.problem = ReadProblem::ReadFailed;
    read.error = file.ReadError();
  }
  return read;
}

SystemRead ReadSystemFile(const std::string& path, SystemForm form, LongTokens longTokens,
                          const std::function<void()>& afterBlock) {
  FileSource file;
  if (!file.Open(path)) {
    SystemRead read;
    read.problem = ReadProblem::OpenFailed;
    read.error = file.OpenError();
    return read;
  }
  if (file.Unlocked()) return ReadUnlocked(file, {form, longTokens}, afterBlock);
  return ReadSystem(file, form, longTokens);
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

std::size_t ValuesLosingDigits(const ReadValues& values) {
  std::size_t losing = 0;
  for (std::size_t k = 0; k < values.Count(); ++k) {
    StringTarget text;
    WriteFullPrecision(text, values.Value(k));
    // The form's sign place is a blank for a value that is not negative.
    std::string_view written = text.Text();
    if (written.front() == ' ') written.remove_prefix(1);
    if (!SameValue(ConvertNumber(written).value.exact, values.Exact(k))) ++losing;
  }
  return losing;
}

}  // namespace gj
