#include "console/console.h"

#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "console/cp437.h"
#include "console/write_all.h"

namespace gj {
namespace {

// The only escape sequences the console emits: ESC "[H" (cursor to the top left corner) and
// ESC "[2J" (erase the screen).
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kInterruptNotice = "^C\r\n";

enum AsciiByte : std::uint8_t {
  kAsciiNul = 0,
  kAsciiBell = 7,
  kAsciiBackspace = 8,
  kAsciiLineFeed = 10,
  kAsciiReturn = 13,
  kAsciiSpace = 32,
  kAsciiDelete = 127,
};

// A key without a character code whose table entry is 0 (the PC's Ctrl+2).
constexpr std::uint8_t kNoCodeScan = 0x03;
constexpr std::uint8_t kEnterScan = 0x1C;
constexpr Keystroke kEnter{kEnterScan, kAsciiReturn};

// How long a partial escape sequence waits for its next byte before it counts as complete.
constexpr int kEscapeDelayMilliseconds = 30;
constexpr int kWaitForever = -1;

// The signals after which the terminal is restored and the signal acts as it would have.
constexpr std::array kRestoringSignals = {SIGTERM, SIGHUP, SIGQUIT};

// What the signal handlers and the run-time error report need: the one program-wide object.
// The handlers clear its flags and use the saved settings, the path and the output descriptor
// with tcsetattr, unlink and write(2) only.
struct ConsoleProcessState {
  volatile sig_atomic_t rawMode = 0;
  int terminalFd = -1;
  termios savedTerminal{};
  int outputFd = STDOUT_FILENO;
  Console* console = nullptr;
  struct sigaction previousInterrupt {};
  struct sigaction previousPipe {};
  std::array<struct sigaction, kRestoringSignals.size()> previousRestoring{};
  volatile sig_atomic_t temporaryFileSet = 0;
  std::array<char, PATH_MAX> temporaryFile{};
};

ConsoleProcessState process;

// Async-signal-safe.
void RestoreTerminal() {
  if (process.rawMode == 0) return;
  process.rawMode = 0;
  tcsetattr(process.terminalFd, TCSANOW, &process.savedTerminal);
}

// Async-signal-safe.
void RemoveTemporaryFile() {
  if (process.temporaryFileSet == 0) return;
  process.temporaryFileSet = 0;
  unlink(process.temporaryFile.data());
}

// Ctrl+C stands for Ctrl+Break: the program ends at once, wherever it waits.
void OnInterrupt(int) {
  RemoveTemporaryFile();
  WriteAll(process.outputFd, kInterruptNotice);
  RestoreTerminal();
  _exit(Console::kExitInterrupted);
}

// Restore, then let the signal end the program as it would have, so the caller sees it.
void OnTerminatingSignal(int signal) {
  RemoveTemporaryFile();
  RestoreTerminal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);  // delivered when the handler returns and the signal is unblocked
}

void InstallHandler(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int blocked : kRestoringSignals) sigaddset(&action.sa_mask, blocked);
  sigaddset(&action.sa_mask, SIGINT);
  sigaction(signal, &action, &previous);
}

void InstallHandlers() {
  InstallHandler(SIGINT, OnInterrupt, process.previousInterrupt);
  for (std::size_t k = 0; k < kRestoringSignals.size(); ++k) {
    InstallHandler(kRestoringSignals[k], OnTerminatingSignal, process.previousRestoring[k]);
  }
  // A closed pipe shows as a failed write, which the run-time error report handles.
  InstallHandler(SIGPIPE, SIG_IGN, process.previousPipe);
}

void RemoveHandlers() {
  sigaction(SIGINT, &process.previousInterrupt, nullptr);
  for (std::size_t k = 0; k < kRestoringSignals.size(); ++k) {
    sigaction(kRestoringSignals[k], &process.previousRestoring[k], nullptr);
  }
  sigaction(SIGPIPE, &process.previousPipe, nullptr);
}

// No canonical input, no echo, no flow control, no output processing; the interrupt character
// still raises SIGINT, the suspend and quit characters arrive as bytes.
termios RawSettings(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  settings.c_lflag |= ISIG;
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
  settings.c_cc[VQUIT] = _POSIX_VDISABLE;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// The one place that enters raw mode; false when the terminal's settings cannot be had.
bool EnterRawMode(int fd) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return false;
  process.savedTerminal = saved;
  process.terminalFd = fd;
  // The handlers may restore from here on; the saved copy must be in place before they look.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  process.rawMode = 1;
  const termios raw = RawSettings(saved);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    process.rawMode = 0;
    return false;
  }
  return true;
}

bool ShownAsItIs(std::uint8_t byte) {
  switch (byte) {
    case kAsciiBell:
    case kAsciiBackspace:
    case kAsciiLineFeed:
    case kAsciiReturn:
      return true;
    default:
      return byte >= kAsciiSpace && byte < kAsciiDelete;
  }
}

constexpr std::size_t kErrorNumberDigits = 3;
constexpr std::size_t kLocationDigits = 4;
constexpr unsigned kDecimalBase = 10;
constexpr unsigned kHexBase = 16;
constexpr unsigned kBitsPerHexDigit = 4;

// "Runtime error NNN at SSSS:OOOO." and CR LF.
struct ErrorReport {
  std::array<char, 40> chars{};  // room for the 33 characters of every report
  std::size_t length = 0;

  void Add(std::string_view text) {
    std::copy(text.begin(), text.end(), chars.begin() + static_cast<std::ptrdiff_t>(length));
    length += text.size();
  }
  void AddDecimal(unsigned value) {
    for (std::size_t k = kErrorNumberDigits; k-- > 0;) {
      chars[length + k] = static_cast<char>('0' + value % kDecimalBase);
      value /= kDecimalBase;
    }
    length += kErrorNumberDigits;
  }
  void AddHex(unsigned value) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    for (std::size_t k = 0; k < kLocationDigits; ++k) {
      const unsigned shift = static_cast<unsigned>(kLocationDigits - 1 - k) * kBitsPerHexDigit;
      chars[length + k] = kHexDigits[(value >> shift) % kHexBase];
    }
    length += kLocationDigits;
  }
  std::string_view View() const { return {chars.data(), length}; }
};

ErrorReport FormatReport(const RunTimeFault& fault) {
  ErrorReport report;
  report.Add("Runtime error ");
  report.AddDecimal(fault.number);
  report.Add(" at ");
  report.AddHex(fault.segment);
  report.Add(":");
  report.AddHex(fault.offset);
  report.Add(".");
  report.Add(kLineEnd);
  return report;
}

}  // namespace

std::string_view ConsoleLineSource::Refill() {
  if (console_.Ended()) return {};
  console_.Flush();
  editor_.Reset();
  std::string echo;
  bool complete = false;
  while (!complete) {
    const Keystroke key = console_.ReadKeystroke();
    if (console_.Ended()) return {};
    complete = editor_.Apply(key, echo);
    console_.Write(echo);
    echo.clear();
  }
  line_.assign(editor_.Line());
  line_.append(kLineEnd);
  return line_;
}

Console::Console(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      terminalMode_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1) {}

Console::~Console() {
  Stop();
}

void Console::Start() {
  if (started_) return;
  started_ = true;
  process.console = this;
  process.outputFd = outputFd_;
  InstallHandlers();
  if (terminalMode_ && !EnterRawMode(inputFd_)) terminalMode_ = false;
}

int Console::Finish() {
  FlushAt(kFaultOutputAtFinish);
  Stop();
  return ended_ ? kExitEndOfInput : kExitNormal;
}

void Console::Stop() {
  if (!started_) return;
  started_ = false;
  RestoreTerminal();
  RemoveHandlers();
  process.console = nullptr;
  process.outputFd = STDOUT_FILENO;
}

void Console::Write(std::string_view text) {
  if (ended_) return;
  if (!outputIsTerminal_) {
    Append(text);
    return;
  }
  // A terminal is shown the glyph of every byte it would act on, never the byte itself.
  std::size_t runStart = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<std::uint8_t>(text[k]);
    if (ShownAsItIs(byte)) continue;
    Append(text.substr(runStart, k - runStart));
    Append(Cp437ToUtf8(byte));
    runStart = k + 1;
  }
  Append(text.substr(runStart));
}

void Console::ClearScreen() {
  if (!ended_) Append(kClearScreen);
}

void Console::Flush() {
  FlushAt(kFaultOutputFlush);
}

void Console::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (outputSize_ == output_.size()) FlushAt(kFaultOutputBufferFull);
    const std::size_t count = std::min(bytes.size(), output_.size() - outputSize_);
    std::copy_n(bytes.begin(), count, output_.begin() + static_cast<std::ptrdiff_t>(outputSize_));
    outputSize_ += count;
    bytes.remove_prefix(count);
  }
}

bool Console::WritePending() {
  const std::string_view pending(output_.data(), outputSize_);
  outputSize_ = 0;
  if (!WriteAll(outputFd_, pending)) outputFailed_ = true;
  return !outputFailed_;
}

void Console::FlushAt(const RunTimeFault& fault) {
  if (outputSize_ == 0) return;
  if (!WritePending()) RunTimeError(fault);
}

Keystroke Console::ReadKeystroke() {
  if (ended_) return kEnter;
  const std::optional<Keystroke> key = terminalMode_ ? NextTerminalKey() : NextStreamKey();
  if (key) return *key;
  EndInput();
  return kEnter;
}

bool Console::FillInput() {
  FlushAt(kFaultOutputBeforeRead);
  inputPosition_ = 0;
  inputSize_ = 0;
  while (true) {
    const ssize_t count = read(inputFd_, input_.data(), input_.size());
    if (count > 0) {
      inputSize_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      InputArrivesWithin(kWaitForever);
      continue;
    }
    return false;  // the end of the data, or a terminal that hung up (EIO)
  }
}

bool Console::InputArrivesWithin(int milliseconds) {
  FlushAt(kFaultOutputBeforeRead);
  pollfd ready{inputFd_, POLLIN, 0};
  int result = 0;
  do {
    result = poll(&ready, 1, milliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

// Every byte is one key; CR, LF and CR LF are each one Enter.
std::optional<Keystroke> Console::NextStreamKey() {
  while (true) {
    if (inputPosition_ == inputSize_ && !FillInput()) return std::nullopt;
    const std::uint8_t byte = input_[inputPosition_++];
    const bool lineFeedBelongsToEnter = afterCarriageReturn_;
    afterCarriageReturn_ = byte == kAsciiReturn;
    if (byte == kAsciiLineFeed && lineFeedBelongsToEnter) continue;
    if (byte == kAsciiLineFeed || byte == kAsciiReturn) return kEnter;
    if (byte == kAsciiNul) return Keystroke{kNoCodeScan, 0};
    return Keystroke{0, byte};
  }
}

std::optional<Keystroke> Console::NextTerminalKey() {
  while (true) {
    if (std::optional<Keystroke> key = decoder_.Next()) return key;
    if (inputPosition_ < inputSize_) {
      decoder_.Push(input_[inputPosition_++]);
    } else if (decoder_.Waiting() && !InputArrivesWithin(kEscapeDelayMilliseconds)) {
      decoder_.Expire();
    } else if (!FillInput()) {
      return std::nullopt;
    }
  }
}

void Console::EndInput() {
  Append(kLineEnd);
  FlushAt(kFaultOutputEndOfInput);
  ended_ = true;
}

void RunTimeError(RunTimeFault fault) {
  Console* console = process.console;
  int reportFd = STDOUT_FILENO;
  bool outputFailed = false;
  if (console != nullptr) {
    reportFd = console->outputFd_;
    if (!console->outputFailed_) console->WritePending();
    outputFailed = console->outputFailed_;
  }
  RemoveTemporaryFile();
  RestoreTerminal();
  const ErrorReport report = FormatReport(fault);
  if (!WriteAll(reportFd, report.View())) outputFailed = true;
  if (outputFailed && reportFd != STDERR_FILENO) WriteAll(STDERR_FILENO, report.View());
  _exit(fault.number);
}

void RunTimeError(std::uint16_t number, std::uint16_t segment, std::uint16_t offset) {
  RunTimeError(RunTimeFault{number, segment, offset});
}

bool RegisterTemporaryFile(std::string_view path) {
  process.temporaryFileSet = 0;
  if (path.size() >= process.temporaryFile.size()) return false;
  std::copy(path.begin(), path.end(), process.temporaryFile.begin());
  process.temporaryFile[path.size()] = '\0';
  process.temporaryFileSet = 1;
  return true;
}

void ForgetTemporaryFile() {
  process.temporaryFileSet = 0;
}

}  // namespace gj
