#pragma once
// Systems one after another on one source: standard input, which the commands for scripts read
// once for each "-". Each system starts where the one before it ended: after the line end of its
// last value, and past the character 26 that ended it. Nothing is read ahead: a system is given
// as soon as the line of its last value has come, and what is left of it is passed over only
// when the next one is asked for.

#include <cstddef>

#include "data/data_file.h"
#include "data/file_source.h"
#include "data/system_read.h"

namespace gj {

class SystemStream {
 public:
  // Reads the descriptor, which stays open.
  explicit SystemStream(int fd);

  // The next system, read with every rule of the data file; the data ended (DataEnded) when no
  // more is left. A system in the rows form takes all that is left: its rows end only with the
  // data.
  SystemRead Next(SystemForm form = SystemForm::DataFile);

 private:
  void PassRestOfPrevious();

  FileSource source_;
  bool started_ = false;
  bool rowsTaken_ = false;  // a rows-form system has taken the rest of the data
  ReadProblem previous_ = ReadProblem::None;
  // The values of the previous system that it left unread: after a refused value, or an order
  // out of range, that system's remaining values are passed over, so that the next system is
  // still found.
  std::size_t valuesLeft_ = 0;
};

}  // namespace gj
