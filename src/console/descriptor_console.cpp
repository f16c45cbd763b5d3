#include "console/descriptor_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "bytes/control_bytes.h"
#include "bytes/cp437.h"
#include "bytes/write_all.h"
#include "console/job_control.h"
#include "console/process_cleanup.h"
#include "console/scan_codes.h"
#include "console/terminal.h"

namespace gj {
namespace {

// The only escape sequences the console emits: ESC "[H" (cursor to the top left corner) and
// ESC "[2J" (erase the screen).
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

constexpr Keystroke kEnter{kScanEnter, kCarriageReturn};

// How long after its first byte a partial escape sequence counts as complete.
constexpr int kEscapeDelayMilliseconds = 30;

// Monotonic, so that a change of the system's time neither cuts nor stretches a wait.
using Clock = std::chrono::steady_clock;

// The whole milliseconds from now to the deadline, rounded up, so that a wait never ends early;
// 0 once it has passed.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool ShownAsItIs(std::uint8_t byte) {
  switch (byte) {
    case kBell:
    case kBackspace:
    case kLineFeed:
    case kCarriageReturn:
      return true;
    default:
      return byte >= kSpace && byte < kDelete;
  }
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

DescriptorConsole::DescriptorConsole(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      terminalMode_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1) {}

DescriptorConsole::~DescriptorConsole() {
  Stop();
}

void DescriptorConsole::Start() {
  if (started_) return;
  started_ = true;
  SetReportOutput(this);
  InstallExitHandlers(outputFd_);
  if (terminalMode_) StartTerminal();
}

// Job control comes first, so that a stop finds its handler as soon as raw mode is on.
void DescriptorConsole::StartTerminal() {
  jobControl_ = InstallJobControl();
  if (EnterRawMode(inputFd_)) {
    redraws_ = jobControl_ && outputIsTerminal_;
    return;
  }
  terminalMode_ = false;
  if (jobControl_) RemoveJobControl();
  jobControl_ = false;
}

int DescriptorConsole::Finish() {
  FlushAt(kFaultOutputAtFinish);
  Stop();
  return ended_ ? kExitEndOfInput : kExitNormal;
}

void DescriptorConsole::Stop() {
  if (!started_) return;
  started_ = false;
  RestoreTerminal();
  if (jobControl_) RemoveJobControl();
  jobControl_ = false;
  redraws_ = false;
  RemoveExitHandlers();
  SetReportOutput(nullptr);
}

void DescriptorConsole::Write(std::string_view text) {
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

void DescriptorConsole::ClearScreen() {
  if (ended_) return;
  Emit(kClearScreen);
  screen_.Clear();
}

void DescriptorConsole::Flush() {
  FlushAt(kFaultOutputFlush);
}

void DescriptorConsole::Append(std::string_view bytes) {
  if (redraws_) screen_.Add(bytes);
  Emit(bytes);
}

void DescriptorConsole::Emit(std::string_view bytes) {
  while (!bytes.empty()) {
    if (outputSize_ == output_.size()) FlushAt(kFaultOutputBufferFull);
    const std::size_t count = std::min(bytes.size(), output_.size() - outputSize_);
    std::copy_n(bytes.begin(), count, output_.begin() + static_cast<std::ptrdiff_t>(outputSize_));
    outputSize_ += count;
    bytes.remove_prefix(count);
  }
}

bool DescriptorConsole::WritePendingForReport() {
  if (!outputFailed_) WritePending();
  return !outputFailed_;
}

bool DescriptorConsole::WritePending() {
  const std::string_view pending(output_.data(), outputSize_);
  outputSize_ = 0;
  if (!WriteAll(outputFd_, pending)) outputFailed_ = true;
  return !outputFailed_;
}

void DescriptorConsole::FlushAt(const RunTimeFault& fault) {
  if (outputSize_ == 0) return;
  if (!WritePending()) RunTimeError(fault);
}

Keystroke DescriptorConsole::ReadKeystroke() {
  if (ended_) return kEnter;
  const std::optional<Keystroke> key = terminalMode_ ? NextTerminalKey() : NextStreamKey();
  if (key) return *key;
  EndInput();
  return kEnter;
}

bool DescriptorConsole::FillInput() {
  FlushAt(kFaultOutputBeforeRead);
  inputPosition_ = 0;
  inputSize_ = 0;
  while (true) {
    // On a terminal the wait comes first: a continue wakes it for the redraw.
    if (terminalMode_) WaitForInput(kWaitForever);
    const ssize_t count = read(inputFd_, input_.data(), input_.size());
    if (count > 0) {
      inputSize_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      if (!terminalMode_) WaitForInput(kWaitForever);
      continue;
    }
    return false;  // the end of the data, or a terminal that hung up (EIO)
  }
}

bool DescriptorConsole::InputArrivesWithin(int milliseconds) {
  FlushAt(kFaultOutputBeforeRead);
  return WaitForInput(milliseconds);
}

bool DescriptorConsole::WaitForInput(int milliseconds) {
  std::array<pollfd, 2> watched{{{inputFd_, POLLIN, 0}, {JobControlWakeFd(), POLLIN, 0}}};
  const nfds_t count = jobControl_ ? watched.size() : 1;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    if (jobControl_) {
      if (TakeRedrawRequest() && redraws_) Redraw();
      if (!TerminalInForeground()) return true;
    }
    const int timeout = milliseconds == kWaitForever ? kWaitForever : MillisecondsUntil(deadline);
    const int result = poll(watched.data(), count, timeout);
    if (result < 0 && errno == EINTR) continue;
    if (result > 0 && watched[0].revents == 0) continue;  // only woken by a continue
    return result > 0;
  }
}

void DescriptorConsole::Redraw() {
  Emit(kClearScreen);
  Emit(screen_.Replay());
  FlushAt(kFaultOutputBeforeRead);
}

// Every byte is one key; CR, LF and CR LF are each one Enter.
std::optional<Keystroke> DescriptorConsole::NextStreamKey() {
  while (true) {
    if (inputPosition_ == inputSize_ && !FillInput()) return std::nullopt;
    const std::uint8_t byte = input_[inputPosition_++];
    const bool lineFeedBelongsToEnter = afterCarriageReturn_;
    afterCarriageReturn_ = byte == kCarriageReturn;
    if (byte == kLineFeed && lineFeedBelongsToEnter) continue;
    if (byte == kLineFeed || byte == kCarriageReturn) return kEnter;
    if (byte == kNul) return Keystroke{kScanNoEntry, 0};
    return Keystroke{0, byte};
  }
}

std::optional<Keystroke> DescriptorConsole::NextTerminalKey() {
  while (true) {
    if (std::optional<Keystroke> key = decoder_.Next()) return key;
    if (inputPosition_ < inputSize_) {
      Decode(input_[inputPosition_++]);
    } else if (decoder_.Waiting() && !InputArrivesWithin(MillisecondsUntil(escapeDeadline_))) {
      decoder_.Expire();
    } else if (!FillInput()) {
      return std::nullopt;
    }
  }
}

// The delay counts from the byte that began the partial sequence, not from its later bytes.
void DescriptorConsole::Decode(std::uint8_t byte) {
  if (decoder_.Push(byte)) {
    escapeDeadline_ = Clock::now() + std::chrono::milliseconds(kEscapeDelayMilliseconds);
  }
}

void DescriptorConsole::EndInput() {
  Append(kLineEnd);
  FlushAt(kFaultOutputEndOfInput);
  ended_ = true;
}

}  // namespace gj
