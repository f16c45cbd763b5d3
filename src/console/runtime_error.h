#pragma once
// The run-time error report: a failure that the program cannot carry on from ends it with
// "Runtime error NNN at SSSS:OOOO." and the error number as exit code.

#include <array>
#include <cstdint>

namespace gj {

// The error number (also the exit code) and the place of the failing operation: a segment per
// subsystem and an offset per site. docs/runtime-errors.md lists them.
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

// Where the report goes: after the console's pending output, on its output descriptor (and on
// standard error too when that output has failed).
class ReportOutput {
 public:
  // Writes the pending output; false when the output has failed, now or before.
  virtual bool WritePendingForReport() = 0;
  virtual int ReportFd() const = 0;

 protected:
  ~ReportOutput() = default;
};

// The output that reports follow; none: standard output.
void SetReportOutput(ReportOutput* output);

// Writes the report, removes the registered temporary file, restores the terminal and ends the
// program with the error number as exit code.
[[noreturn]] void RunTimeError(RunTimeFault fault);

// "Runtime error NNN at SSSS:OOOO." and CR LF; 33 characters for every fault.
struct RunTimeErrorText {
  std::array<char, 40> chars{};
  std::size_t length = 0;
};
RunTimeErrorText FormatRunTimeError(RunTimeFault fault);

}  // namespace gj
