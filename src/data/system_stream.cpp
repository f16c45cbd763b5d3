#include "data/system_stream.h"

#include "bytes/control_bytes.h"
#include "data/data_file.h"
#include "numeric/token_read.h"
#include "text/text_lines.h"

namespace gj {
namespace {

// The values of the system that `read` stopped in and did not read.
std::size_t ValuesLeft(const SystemRead& read) {
  switch (read.problem) {
    case ReadProblem::ValueRefused:
    case ReadProblem::ValueTooLong:
      return read.ValuesExpected() - read.values.Count() - 1;
    case ReadProblem::OrderOutOfRange:
      return read.order > 0 ? read.ValuesExpected() : 0;
    default:
      return 0;
  }
}

// A stop at a refused token leaves the rest of its line.
bool StoppedInALine(ReadProblem problem) {
  return problem == ReadProblem::OrderRefused || problem == ReadProblem::OrderTooLong ||
         problem == ReadProblem::OrderOutOfRange || problem == ReadProblem::ValueRefused ||
         problem == ReadProblem::ValueTooLong;
}

}  // namespace

SystemStream::SystemStream(int fd) {
  source_.Borrow(fd);
}

SystemRead SystemStream::Next(SystemForm form) {
  // A system in the rows form ends only with the data: a further "-" finds none.
  if (rowsTaken_) {
    SystemRead none;
    none.problem = ReadProblem::DataEnded;
    none.rowsForm = true;
    none.line = source_.LineEnds() + 1;
    return none;
  }
  if (started_) PassRestOfPrevious();
  started_ = true;
  SystemRead read = ReadSystem(source_, form);
  rowsTaken_ = form == SystemForm::Rows;
  previous_ = read.problem;
  valuesLeft_ = ValuesLeft(read);
  return read;
}

void SystemStream::PassRestOfPrevious() {
  if (StoppedInALine(previous_)) SkipRestOfLine(source_);
  for (; valuesLeft_ > 0; --valuesLeft_) {
    if (ScanRealToken(source_).Missing()) break;
    SkipRestOfLine(source_);
  }
  valuesLeft_ = 0;
  // The character 26 that ended the system, after the blanks and empty lines before it.
  SkipSeparators(source_);
  if (source_.Peek() == kEndOfDataMark) source_.Advance();
}

}  // namespace gj
