/*
 * Restores the flags and display settings while MenuKey, RowCount, the matrix and the determinant
 * keep their values.
 */
#include "workspace/workspace.h"

namespace gj {

void InitWorkspace(Workspace& workspace) {
  workspace.DataPresent = false;
  workspace.Solved = false;
  workspace.DeterminantOutOfRange = false;
  workspace.FileName = kDefaultFileName;
  workspace.FieldWidth = 10;
  workspace.Decimals = 4;
}

}  // namespace gj
