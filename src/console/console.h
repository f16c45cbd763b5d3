#pragma once
// The console that every command writes to and reads from: the screen as a text target, single
// keystrokes for the menu and the pauses, and typed lines as a text source for the prompts.
//
// When the input ends, the console is Ended from then on: output is discarded, ReadKeystroke
// gives Enter and the line source has no more data. Every loop that waits for an answer tests
// Ended() so that the program winds down.

#include "console/keystroke.h"
#include "text/text_stream.h"

namespace gj {

class Console : public TextTarget {
 public:
  // Write (of the text target) is buffered; the output is flushed before every read.
  virtual void ClearScreen() = 0;
  virtual void Flush() = 0;

  // Waits for one keystroke, without echo.
  virtual Keystroke ReadKeystroke() = 0;
  // Line input, with its echo and editing keys: each refill is one typed line with its CR LF.
  virtual TextSource& Input() = 0;
  virtual bool Ended() const = 0;
  // The keys come from a terminal, decoded from what it sends; otherwise every input byte is one
  // keystroke.
  virtual bool TerminalMode() const = 0;
};

}  // namespace gj
