#pragma once
// The menu commands of the data file: L names it, R reads the system from it, W writes the
// system to it.

#include <string>

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

void SetFileName(Console& console, std::string& fileName);
void ReadFromFile(Console& console, Workspace& workspace);
void WriteToFile(Console& console, Workspace& workspace);

}  // namespace gj
