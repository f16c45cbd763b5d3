#pragma once
// How a data file name, as typed in code page 437, becomes a path of this file system.

#include <string>
#include <string_view>

namespace gj {

// The name as UTF-8, with "\" turned into the directory separator "/"; blanks stay as typed.
std::string FileNameToPath(std::string_view fileName);

// The path of FileNameToPath. When nothing has that name, each component that does not exist is
// looked up in its directory with ASCII letters compared ignoring case, and a single match is
// used; from a component with no match or several on, the path is given as it is.
std::string ResolveFileName(std::string_view fileName);

}  // namespace gj
