#pragma once
// The console: standard output as the screen, standard input as the keyboard.
//
// Terminal mode (standard input is a terminal): raw mode, escape sequences decoded into keys,
// output bytes that a terminal would act on shown as their code page 437 glyphs. Stream mode
// (a pipe or a file): every input byte is one keystroke, output goes out as it is.
//
// When the input ends, the console writes a line end and is Ended from then on: output is
// discarded, ReadKeystroke gives Enter, the line source has no more data. Every loop that waits
// for an answer tests Ended() so that the program winds down and exits with ExitCode().

#include <cstdint>
#include <string_view>

#include "console/keystroke.h"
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
};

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

  bool TerminalMode() const;

  // Output. Buffered; flushed before every read and at the end.
  void Write(std::string_view text) override;
  void ClearScreen();
  void Flush();

  // Input.
  Keystroke ReadKeystroke();
  TextSource& Input() { return lineSource_; }
  bool Ended() const { return ended_; }

 private:
  // ... implementation state (owned by the console's implementer)
  ConsoleLineSource lineSource_{*this};
  bool ended_ = false;
};

// The run-time error report: "Runtime error NNN at SSSS:OOOO." on standard output (and standard
// error when standard output has failed); the terminal is restored and the program ends with the
// error number as exit code.
[[noreturn]] void RunTimeError(std::uint16_t number, std::uint16_t segment, std::uint16_t offset);

}  // namespace gj
