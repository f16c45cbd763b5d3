#pragma once
// A kernel setting under /proc/sys set for a test and given back when the test is done. The
// settings belong to the whole machine: a suite that changes one is named ...Serial and runs
// alone.

#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace gj::test {

class KernelSetting {
 public:
  // Sets the setting at `path` to `value` where it can; Set() tells whether it is so now.
  KernelSetting(std::string path, const std::string& value)
      : path_(std::move(path)), previous_(Read()) {
    set_ = previous_ && (*previous_ == value || (Write(value) && Read() == value));
  }
  ~KernelSetting() {
    if (previous_ && Read() != previous_) Write(*previous_);
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;

  bool Set() const { return set_; }

 private:
  std::optional<std::string> Read() const {
    std::ifstream in(path_);
    std::string value;
    if (!(in >> value)) return std::nullopt;
    return value;
  }
  bool Write(const std::string& value) const {
    std::ofstream out(path_);
    out << value << '\n';
    out.close();
    return !out.fail();
  }

  std::string path_;
  std::optional<std::string> previous_;
  bool set_ = false;
};

}  // namespace gj::test
