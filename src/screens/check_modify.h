#pragma once

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

// Menu command C: shows the system and changes single cells until the row answer 0.
void CheckModifyData(Console& console, Workspace& workspace);

}  // namespace gj
