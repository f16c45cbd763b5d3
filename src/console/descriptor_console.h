#pragma once
// The console on two file descriptors: standard input as the keyboard, standard output as the
// screen.
//
// Terminal mode (the input is a terminal): raw mode, escape sequences decoded into keys, output
// bytes that a terminal would act on shown as their code page 437 glyphs, and job control: after
// a stop and a continue in the foreground, raw mode again and, when the output is the terminal,
// the screen redrawn from what was written since the last clear screen. Stream mode (a pipe or a
// file): every input byte is one keystroke, output goes out as it is. When the input ends the
// console writes a line end and is Ended; Finish() then gives exit code 255.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/runtime_error.h"
#include "console/screen_record.h"
#include "process/ending_signals.h"

namespace gj {

class DescriptorConsole;

// Line input as a text source: each refill is one line typed (with its echo and editing), ending
// in CR LF.
class ConsoleLineSource : public TextSource {
 public:
  explicit ConsoleLineSource(DescriptorConsole& console) : console_(console) {}

 protected:
  std::string_view Refill() override;

 private:
  DescriptorConsole& console_;
  LineEditor editor_;
  std::string line_;  // the last line handed out, with its CR LF
};

class DescriptorConsole final : public Console, private ReportOutput {
 public:
  inline static constexpr int kExitNormal = 0;
  inline static constexpr int kExitEndOfInput = kExitInterrupted;

  // Chooses the mode from inputFd; maps output glyphs when outputFd is a terminal.
  DescriptorConsole(int inputFd, int outputFd);
  ~DescriptorConsole() override;
  DescriptorConsole(const DescriptorConsole&) = delete;
  DescriptorConsole& operator=(const DescriptorConsole&) = delete;

  // Enters raw mode (terminal mode) and installs the handlers that restore the terminal and those
  // of job control.
  void Start();
  // Flushes the output and restores the terminal; returns the exit code of the run.
  int Finish();

  bool TerminalMode() const override { return terminalMode_; }
  void Write(std::string_view text) override;
  void ClearScreen() override;
  void Flush() override;
  Keystroke ReadKeystroke() override;
  TextSource& Input() override { return lineSource_; }
  bool Ended() const override { return ended_; }

 private:
  static constexpr std::size_t kOutputBufferSize = 8192;
  static constexpr std::size_t kInputBlockSize = 4096;

  bool WritePendingForReport() override;
  int ReportFd() const override { return outputFd_; }

  void StartTerminal();
  // Adds to the output buffer, and to the screen record when the screen can be redrawn.
  void Append(std::string_view bytes);
  void Emit(std::string_view bytes);
  void FlushAt(const RunTimeFault& fault);
  // Writes the buffered output; false when the output has failed.
  bool WritePending();
  // Reads the next block of input, flushing the output first; false at the end of the input.
  bool FillInput();
  bool InputArrivesWithin(int milliseconds);
  // Waits until the input has a byte or the time is up (false), however often a signal or a
  // continue wakes it meanwhile; redraws after a continue. In the background it returns true at
  // once, so that the read stops the program.
  bool WaitForInput(int milliseconds);
  void Redraw();
  std::optional<Keystroke> NextStreamKey();
  std::optional<Keystroke> NextTerminalKey();
  // Feeds the decoder; a partial sequence that this byte begins sets the escape deadline.
  void Decode(std::uint8_t byte);
  void EndInput();
  void Stop();

  int inputFd_;
  int outputFd_;
  bool terminalMode_;
  bool outputIsTerminal_;
  bool started_ = false;
  bool jobControl_ = false;
  bool redraws_ = false;  // job control with the output on a terminal
  bool outputFailed_ = false;

  std::array<char, kOutputBufferSize> output_{};
  std::size_t outputSize_ = 0;
  ScreenRecord screen_;

  std::array<std::uint8_t, kInputBlockSize> input_{};
  std::size_t inputSize_ = 0;
  std::size_t inputPosition_ = 0;
  bool afterCarriageReturn_ = false;  // stream mode: a line feed next belongs to that Enter
  KeyDecoder decoder_;
  // While the decoder waits: when its partial sequence counts as complete.
  std::chrono::steady_clock::time_point escapeDeadline_{};

  ConsoleLineSource lineSource_{*this};
  bool ended_ = false;
};

}  // namespace gj
