#pragma once
// A signal's action set for a scope and given back as it was when the scope ends, also when a
// failed assertion leaves it early.

#include <signal.h>

namespace gj::test {

class ScopedSignalAction {
 public:
  // `handler` (a function, SIG_IGN or SIG_DFL) with no other signal blocked while it runs.
  ScopedSignalAction(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &previous_);
  }
  ~ScopedSignalAction() { sigaction(signal_, &previous_, nullptr); }
  ScopedSignalAction(const ScopedSignalAction&) = delete;
  ScopedSignalAction& operator=(const ScopedSignalAction&) = delete;

 private:
  int signal_;
  struct sigaction previous_ {};
};

}  // namespace gj::test
