#include "process/temporary_registry.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace gj {
namespace {

// Read by signal handlers, which use unlink on it only.
struct Registry {
  volatile sig_atomic_t set = 0;
  std::array<char, PATH_MAX> path{};
};

Registry registry;

}  // namespace

bool RegisterTemporaryFile(std::string_view path) {
  registry.set = 0;
  if (path.size() >= registry.path.size()) return false;
  std::copy(path.begin(), path.end(), registry.path.begin());
  registry.path[path.size()] = '\0';
  // A handler that sees the flag must find the whole path in place.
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
  unlink(registry.path.data());
}

}  // namespace gj
