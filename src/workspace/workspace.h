#pragma once
// The one record of program-wide state: the system, its results and flags (the part the engines
// take) and the menu's settings (the part the screens take), under the names they have as one
// record: workspace.RowCount, workspace.FieldWidth.

#include "workspace/menu_settings.h"
#include "workspace/workspace_system.h"

namespace gj {

struct Workspace : WorkspaceSystem, MenuSettings {};

// The start values: no data, file name kDefaultFileName, field width 10, decimals 4.
void InitWorkspace(Workspace& workspace);

}  // namespace gj
