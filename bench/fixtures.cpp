/*
 * Builds the scratch directory and the order-20 system for the file benchmarks. The cells come
 * from the fixed-seed pool, so they are the same in each call. WriteSystemFile writes to the
 * FileName stored by SystemWorkspace, so that path's directory must still exist.
 */
#include "fixtures.h"

#include <cstdlib>
#include <filesystem>

#include "data/atomic_write.h"
#include "data/data_file.h"
#include "operands.h"

namespace gj::bench {

namespace {

std::string TemporaryBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

ScratchDirectory::ScratchDirectory() : ScratchDirectory(TemporaryBase()) {}

ScratchDirectory::ScratchDirectory(const std::string& base) {
  std::string pattern = base + "/gj-bench-XXXXXX";
  // mkdtemp fills in the X's in place; on failure path_ stays empty and Ok() is false.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, remove_all reports failures without throwing from the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

Workspace SystemWorkspace(const std::string& fileName) {
  Workspace workspace;
  InitWorkspace(workspace);
  const DoubleSystem system = MakeSystem(MakeOperands(), kFileOrder);
  workspace.RowCount = kFileOrder;
  for (int i = 1; i <= kFileOrder; ++i) {
    for (int j = 1; j <= kFileOrder + 1; ++j) {
      workspace.AugmentedMatrix(i, j) = Real6FromDouble(system(i, j));
    }
  }
  workspace.DataPresent = true;
  workspace.FileName = fileName;
  return workspace;
}

bool WriteSystemFile(const Workspace& workspace) {
  return WriteFileSafely(workspace.FileName,
                         DataFileText(workspace.RowCount, workspace.AugmentedMatrix)) == 0;
}

}  // namespace gj::bench
