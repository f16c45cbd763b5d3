#pragma once
// What the console has shown since it last cleared the screen, so that a redraw after a stop can
// show it again: the bytes written to the terminal, without the bell, and of a long stretch only
// its end.

#include <cstddef>
#include <string>
#include <string_view>

namespace gj {

class ScreenRecord {
 public:
  // How much of a long stretch is kept: far more than an 80-by-25 screen shows.
  static constexpr std::size_t kKept = 64 * 1024;

  void Clear();
  void Add(std::string_view bytes);
  // What to write after a clear screen to show the screen again, with the cursor where it was.
  // When only the end of the stretch is kept, it begins at the start of a line.
  std::string_view Replay() const;

 private:
  std::string bytes_;  // trimmed to its last kKept bytes once it holds twice as many
  bool cut_ = false;   // bytes from the start of the stretch have been dropped
};

}  // namespace gj
