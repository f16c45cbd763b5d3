#pragma once
// A lock on a file that another process holds (flock on its own open of the file) until the
// object goes, as `flock FILE sleep ...` would hold it.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

namespace gj::test {

// `operation` is LOCK_SH or LOCK_EX; Held() tells whether the child holds it.
class LockHolder {
 public:
  LockHolder(const std::string& path, int operation) {
    std::array<int, 2> ready{};
    if (pipe2(ready.data(), O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      const char held = fd >= 0 && flock(fd, operation) == 0 ? 1 : 0;
      (void)write(ready[1], &held, 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char held = 0;
    held_ = read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace gj::test
