#pragma once

#include "app/workspace.h"
#include "console/console.h"

namespace gj {

// Menu command C: shows the system and changes single cells until the row answer 0.
void CheckModifyData(Console& console, Workspace& workspace);

}  // namespace gj
