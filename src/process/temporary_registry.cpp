#include "process/temporary_registry.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace gj {
namespace {

// Read by signal handlers, which use unlinkat on it only.
struct Registry {
  volatile sig_atomic_t set = 0;
  int directoryFd = AT_FDCWD;
  std::array<char, PATH_MAX> name{};
};

Registry registry;

}  // namespace

bool RegisterTemporaryFile(int directoryFd, std::string_view name) {
  registry.set = 0;
  if (name.size() >= registry.name.size()) return false;
  registry.directoryFd = directoryFd;
  std::copy(name.begin(), name.end(), registry.name.begin());
  registry.name[name.size()] = '\0';
  // A handler that sees the flag must find the whole entry in place.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  registry.set = 1;
  return true;
}

void ForgetTemporaryFile() {
  registry.set = 0;
}

void RemoveTemporaryFile() {
  if (registry.set == 0) return;
  registry.set = 0;
  unlinkat(registry.directoryFd, registry.name.data(), 0);
}

}  // namespace gj
