#pragma once
// The menu commands D, I and S, with the result cache in front of the elimination.

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

// Runs the elimination when the results are not valid, then shows the state notice.
void EnsureSolved(Console& console, Workspace& workspace);
void ShowDeterminant(Console& console, Workspace& workspace);
void ShowInverse(Console& console, Workspace& workspace);
void ShowSolution(Console& console, Workspace& workspace);

}  // namespace gj
