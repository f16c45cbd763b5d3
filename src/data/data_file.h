#pragma once
// The data file: its name (L), reading it (R) and writing it (W).

#include <string>

#include "console/console.h"
#include "data/file_source.h"
#include "workspace/workspace.h"

namespace gj {

// The reader of R: the order and the N^2 + N values, straight into the workspace's RowCount and
// matrix (rows 1..N, columns 1..N+1). False when the file is refused: an order that is not an
// integer in 2..20, a value that is not a number, data that ends before the last value, or a
// failed read (file.ReadFailed() tells that one apart). The flags are left to the caller.
bool ReadSystem(FileSource& file, Workspace& workspace);

void SetFileName(Console& console, std::string& fileName);
void ReadFromFile(Console& console, Workspace& workspace);
void WriteToFile(Console& console, Workspace& workspace);

}  // namespace gj
