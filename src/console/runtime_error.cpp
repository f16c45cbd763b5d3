/*
 * Formats a fatal error and ends the program with it. RunTimeError first lets the registered
 * output write what it still holds, then cleans up, and writes the report last. Only a pointer to
 * that output is kept, so it must stay alive while registered.
 */
#include "console/runtime_error.h"

#include <unistd.h>

#include <string_view>

#include "bytes/write_all.h"
#include "console/terminal.h"
#include "process/temporary_registry.h"

namespace gj {
namespace {

constexpr int kErrorNumberDigits = 3;
constexpr int kLocationDigits = 4;
constexpr unsigned kDecimalBase = 10;
constexpr unsigned kBitsPerHexDigit = 4;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

ReportOutput* reportOutput = nullptr;

// The caller's pieces must fit chars: 14 + 3 + 4 + 4 + 1 + 4 + 3 makes 33 of 40.
void Add(RunTimeErrorText& text, std::string_view part) {
  for (char c : part) text.chars[text.length++] = c;
}

void AddDigits(RunTimeErrorText& text, unsigned value, unsigned base, int count) {
  // Filled from the last digit backwards, with leading zeros: 16 in four hexadecimal digits gives
  // 0010.
  for (int k = count; k-- > 0;) {
    text.chars[text.length + static_cast<std::size_t>(k)] = kHexDigits[value % base];
    value /= base;
  }
  text.length += static_cast<std::size_t>(count);
}

}  // namespace

RunTimeErrorText FormatRunTimeError(RunTimeFault fault) {
  constexpr unsigned kHexBase = 1u << kBitsPerHexDigit;
  RunTimeErrorText text;
  Add(text, "Runtime error ");
  AddDigits(text, fault.number, kDecimalBase, kErrorNumberDigits);
  Add(text, " at ");
  AddDigits(text, fault.segment, kHexBase, kLocationDigits);
  Add(text, ":");
  AddDigits(text, fault.offset, kHexBase, kLocationDigits);
  Add(text, ".\r\n");
  return text;
}

void SetReportOutput(ReportOutput* output) {
  reportOutput = output;
}

void RunTimeError(RunTimeFault fault) {
  int reportFd = STDOUT_FILENO;
  bool outputFailed = false;
  if (reportOutput != nullptr) {
    reportFd = reportOutput->ReportFd();
    outputFailed = !reportOutput->WritePendingForReport();
  }
  RemoveTemporaryFile();
  RestoreTerminal();
  const RunTimeErrorText text = FormatRunTimeError(fault);
  const std::string_view report(text.chars.data(), text.length);
  if (!WriteAll(reportFd, report)) outputFailed = true;
  if (outputFailed && reportFd != STDERR_FILENO) WriteAll(STDERR_FILENO, report);
  // Ends at once, without running static destructors or atexit functions.
  _exit(fault.number);
}

}  // namespace gj
