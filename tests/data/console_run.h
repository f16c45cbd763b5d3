#pragma once
// Runs one command in this process on a console fed with given keys, for tests that look at the
// workspace afterwards.

#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"

namespace gj::test {

inline int MemoryFile(std::string_view bytes) {
  const int fd = memfd_create("gj-console", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("write failed");
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Everything the command wrote.
inline std::string RunOnConsole(std::string_view keys,
                                const std::function<void(Console&)>& command) {
  const int in = MemoryFile(keys);
  const int out = MemoryFile("");
  {
    Console console(in, out);
    console.Start();
    command(console);
    console.Finish();
  }
  std::string screen(static_cast<std::size_t>(lseek(out, 0, SEEK_END)), '\0');
  if (pread(out, screen.data(), screen.size(), 0) != static_cast<ssize_t>(screen.size())) {
    throw std::runtime_error("read failed");
  }
  close(in);
  close(out);
  return screen;
}

}  // namespace gj::test
