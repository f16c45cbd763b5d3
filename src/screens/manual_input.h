#pragma once

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

// Menu command M: asks for the order and every value of the system.
void ManualInput(Console& console, Workspace& workspace);

}  // namespace gj
