#pragma once
// The console: standard output as the screen, standard input as the keyboard.
//
// Terminal mode (standard input is a terminal): raw mode, escape sequences decoded into keys,
// output bytes that a terminal would act on shown as their code page 437 glyphs. Stream mode
// (a pipe or a file): every input byte is one keystroke, output goes out as it is.
//
// When the input ends, the console writes a line end and is Ended from then on: output is
// discarded, ReadKeystroke gives Enter, the line source has no more data. Every loop that waits
// for an answer tests Ended() so that the program winds down; Finish() then gives exit code 255.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/keystroke.h"
#include "console/line_editor.h"
#include "numeric/text_stream.h"

namespace gj {

class Console;

// The console's line input as a text source: each refill is one line typed (with its echo and
// editing), ending in CR LF.
class ConsoleLineSource : public TextSource {
 public:
  explicit ConsoleLineSource(Console& console) : console_(console) {}

 protected:
  std::string_view Refill() override;

 private:
  Console& console_;
  LineEditor editor_;
  std::string line_;  // the last line handed out, with its CR LF
};

// A failure that ends the program with the run-time error report: the error number (also the
// exit code) and the place of the failing operation, a segment per subsystem and an offset per
// site. docs/runtime-errors.md lists them.
struct RunTimeFault {
  std::uint16_t number = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

inline constexpr std::uint16_t kErrorWriteFault = 101;
inline constexpr std::uint16_t kErrorDivisionByZero = 200;

// Segments: the number of the subsystem that holds the failing site.
inline constexpr std::uint16_t kSegmentConsole = 0x0002;
inline constexpr std::uint16_t kSegmentSolver = 0x0005;

// Console output that could not be written, by the place where the buffer was written out.
inline constexpr RunTimeFault kFaultOutputBufferFull{kErrorWriteFault, kSegmentConsole, 0x0010};
inline constexpr RunTimeFault kFaultOutputFlush{kErrorWriteFault, kSegmentConsole, 0x0020};
inline constexpr RunTimeFault kFaultOutputBeforeRead{kErrorWriteFault, kSegmentConsole, 0x0030};
inline constexpr RunTimeFault kFaultOutputEndOfInput{kErrorWriteFault, kSegmentConsole, 0x0040};
inline constexpr RunTimeFault kFaultOutputAtFinish{kErrorWriteFault, kSegmentConsole, 0x0050};
// A zero divisor in the elimination (the pivot is tested first, so this marks a broken invariant).
inline constexpr RunTimeFault kFaultDivisionByZero{kErrorDivisionByZero, kSegmentSolver, 0x0010};

// The run-time error report: "Runtime error NNN at SSSS:OOOO." on standard output (and standard
// error when standard output has failed); the terminal is restored and the program ends with the
// error number as exit code.
[[noreturn]] void RunTimeError(RunTimeFault fault);
[[noreturn]] void RunTimeError(std::uint16_t number, std::uint16_t segment, std::uint16_t offset);

class Console : public TextTarget {
 public:
  inline static constexpr int kExitNormal = 0;
  inline static constexpr int kExitInterrupted = 255;
  inline static constexpr int kExitEndOfInput = 255;

  // Chooses the mode from inputFd; maps output glyphs when outputFd is a terminal.
  Console(int inputFd, int outputFd);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Enters raw mode (terminal mode) and installs the signal handlers that restore the terminal.
  void Start();
  // Flushes the output and restores the terminal; returns the exit code of the run.
  int Finish();

  bool TerminalMode() const { return terminalMode_; }

  // Output. Buffered; flushed before every read and at the end.
  void Write(std::string_view text) override;
  void ClearScreen();
  void Flush();

  // Input.
  Keystroke ReadKeystroke();
  TextSource& Input() { return lineSource_; }
  bool Ended() const { return ended_; }

 private:
  friend void RunTimeError(RunTimeFault fault);

  static constexpr std::size_t kOutputBufferSize = 8192;
  static constexpr std::size_t kInputBlockSize = 4096;

  void Append(std::string_view bytes);
  void FlushAt(const RunTimeFault& fault);
  // Writes the buffered output; false when the output has failed.
  bool WritePending();
  // Reads the next block of input, flushing the output first; false at the end of the input.
  bool FillInput();
  bool InputArrivesWithin(int milliseconds);
  std::optional<Keystroke> NextStreamKey();
  std::optional<Keystroke> NextTerminalKey();
  void EndInput();
  void Stop();

  int inputFd_;
  int outputFd_;
  bool terminalMode_;
  bool outputIsTerminal_;
  bool started_ = false;
  bool outputFailed_ = false;

  std::array<char, kOutputBufferSize> output_{};
  std::size_t outputSize_ = 0;

  std::array<std::uint8_t, kInputBlockSize> input_{};
  std::size_t inputSize_ = 0;
  std::size_t inputPosition_ = 0;
  bool afterCarriageReturn_ = false;  // stream mode: a line feed next belongs to that Enter
  KeyDecoder decoder_;

  ConsoleLineSource lineSource_{*this};
  bool ended_ = false;
};

// A file that must not outlive an interrupted run (the data file's temporary copy): the signal
// handlers and the run-time error report remove it. One at a time; false when the path is too
// long to be held.
bool RegisterTemporaryFile(std::string_view path);
void ForgetTemporaryFile();

}  // namespace gj
