#pragma once
// The data file: its name (L), reading it (R) and writing it (W).

#include <string>

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

void SetFileName(Console& console, std::string& fileName);
void ReadFromFile(Console& console, Workspace& workspace);
void WriteToFile(Console& console, Workspace& workspace);

}  // namespace gj
