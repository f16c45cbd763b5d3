/*
 * Edits the data file's name and moves the system between that file and the workspace. The name is
 * kept in upper case and resolved to a path only when a read or write begins. Reading sets
 * DataPresent from its outcome, and writing refuses to start without it.
 */
#include "screens/file_screens.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "bytes/ascii.h"
#include "console/prompts.h"
#include "data/atomic_write.h"
#include "data/data_file.h"
#include "data/file_name.h"
#include "data/file_source.h"
#include "data/system_read.h"
#include "text/text_lines.h"

namespace gj {
namespace {

constexpr std::string_view kDefaultExtension = ".DAT";

}  // namespace

void SetFileName(Console& console, std::string& fileName) {
  console.ClearScreen();
  console.Write("FILENAME  [");
  console.Write(fileName);
  console.Write("] : ");
  console.Flush();
  std::string typed = ReadLineText(console.Input(), MaxFileNameLength);
  // An empty answer keeps the current name.
  if (typed.empty()) return;
  bool hasExtension = false;
  for (char& c : typed) {
    if (c == '.') hasExtension = true;
    c = AsciiUpper(c);
  }
  if (!hasExtension) {
    // "sys" becomes "SYS.DAT". The cut to the limit can shorten the extension: a name two
    // characters below it keeps only ".D".
    typed += kDefaultExtension;
    typed.resize(std::min(typed.size(), MaxFileNameLength));
  }
  fileName = typed;
}

void ReadFromFile(Console& console, Workspace& workspace) {
  const std::string path = ResolveFileName(workspace.FileName);
  if (!FileExists(path)) {
    ShowNotice(console, "> FILE NOT FOUND");
    return;
  }
  console.Write("READING ... ");
  console.Flush();
  // A file that the probe found but that cannot be opened now is a bad file.
  const SystemRead read = ReadSystemFile(path, SystemForm::DataFile, LongTokens::Cut);
  // Even an incomplete read is passed on, so DataPresent must follow this read and not keep an
  // earlier true; results of the old system lapse either way.
  PutIntoSystem(read, workspace.RowCount, workspace.AugmentedMatrix);
  workspace.DataPresent = read.Complete();
  workspace.Solved = false;
  if (!read.Complete()) ShowNotice(console, "> FILE FORMAT OR DATA INCORRECT");
}

void WriteToFile(Console& console, Workspace& workspace) {
  if (!workspace.DataPresent) {
    ShowStateNotice(console, workspace.DataPresent, workspace.Solved);
    return;
  }
  console.Write("WRITING ...");
  console.Flush();
  const std::string text = DataFileText(workspace.RowCount, workspace.AugmentedMatrix);
  if (WriteFileSafely(ResolveFileName(workspace.FileName), text) != 0) {
    ShowNotice(console, "> FILE NOT WRITTEN");
  }
}

}  // namespace gj
