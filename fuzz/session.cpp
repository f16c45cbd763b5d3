// Any bytes as the keystrokes of a whole session in stream mode, run in-process against a fresh
// workspace in a scratch directory that holds a small data file. Nothing may crash or hang (every
// prompt loop consumes input or ends at the end of the input), and the program ends with 0 or 255.
//
// The bytes "/" and "\" are turned into "_" before the run: they are the only way a typed file
// name reaches outside the scratch directory, and the fuzzer must not write files elsewhere.
// The input is kept in a file beside the scratch directory, so that after a run-time error
// report (which ends the process at once) the input that caused it is still there.
//
// The program claims SIGALRM (it ends the program after the clean-up), and libFuzzer's timeout
// is a SIGALRM timer, so this target runs with -timeout=0 and a watchdog thread of its own
// aborts an input that runs longer than kHangLimit: the abort is a crash with its input kept.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/main_menu.h"
#include "console/descriptor_console.h"
#include "scratch.h"

namespace {

// A regular 3x3 system in the data file's own form, for R to find.
constexpr std::string_view kDataFile =
    "3\r\n"
    " 2.0000000000E+00\r\n 1.0000000000E+00\r\n-1.0000000000E+00\r\n"
    "-3.0000000000E+00\r\n-1.0000000000E+00\r\n 2.0000000000E+00\r\n"
    "-2.0000000000E+00\r\n 1.0000000000E+00\r\n 2.0000000000E+00\r\n"
    " 8.0000000000E+00\r\n-1.1000000000E+01\r\n-3.0000000000E+00\r\n";

constexpr char kSafeByte = '_';

struct Scratch {
  gj::fuzz::ScratchDirectory directory;
  gj::fuzz::NullDevice null;
  std::string input = directory.Path() + "-input";  // the keystrokes of the current run

  ~Scratch() { unlink(input.c_str()); }
};

// The program runs in the scratch directory; libFuzzer, which writes new inputs and crash files
// by relative paths, sees the directory it was started in again afterwards.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
    if (previous_ < 0 || chdir(path.c_str()) != 0) std::abort();
  }
  ~InDirectory() {
    if (fchdir(previous_) != 0) std::abort();
    close(previous_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int previous_;
};

constexpr std::chrono::seconds kHangLimit{10};

// Aborts the process when an input armed with Arm has not been disarmed within kHangLimit. Its
// thread blocks every signal, so that the program's handlers and holds see one thread as in a
// real run.
class Watchdog {
 public:
  Watchdog() {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { Watch(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Arm() {
    const std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + kHangLimit;
    changed_.notify_one();
  }
  void Disarm() {
    const std::lock_guard lock(mutex_);
    deadline_.reset();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (!deadline_) {
        changed_.wait(lock);
      } else if (std::chrono::steady_clock::now() >= *deadline_) {
        std::fputs("session: an input ran longer than the hang limit\n", stderr);
        std::abort();
      } else {
        changed_.wait_until(lock, *deadline_);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool stopping_ = false;
  std::thread thread_;
};

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  static Watchdog watchdog;
  scratch.directory.Empty();
  gj::fuzz::PutFile(scratch.directory.Path() + "/TMP.DAT", kDataFile);

  std::string keys(reinterpret_cast<const char*>(data), size);
  std::replace_if(keys.begin(), keys.end(), IsSeparator, kSafeByte);
  gj::fuzz::PutFile(scratch.input, keys);
  const int input = open(scratch.input.c_str(), O_RDONLY);
  if (input < 0) std::abort();
  int status = 0;
  {
    const InDirectory inside(scratch.directory.Path());
    watchdog.Arm();
    status = gj::RunProgram(input, scratch.null.Output());
    watchdog.Disarm();
  }
  close(input);
  if (status != gj::DescriptorConsole::kExitNormal &&
      status != gj::DescriptorConsole::kExitEndOfInput)
    std::abort();
  return 0;
}
