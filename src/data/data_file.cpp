#include "data/data_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "bytes/ascii.h"
#include "console/prompts.h"
#include "data/atomic_write.h"
#include "data/file_name.h"
#include "data/file_source.h"
#include "numeric/number_text.h"

namespace gj {
namespace {

constexpr std::int16_t kNoFieldWidth = 0;
constexpr std::string_view kDefaultExtension = ".DAT";

// One value per line. A value that is missing because the data ended (the end of the file, or a
// character 26) makes the file incomplete: it counts as a bad value.
void ReadFileValue(FileSource& file, Real6& cell, bool& ok) {
  if (!ok) return;
  ReadRealLine(file, cell, ok);
  ok = ok && !file.TokenMissing;
}

// The file's content: the order, then A row by row and B, one value per line.
std::string DataFileText(const Workspace& workspace) {
  StringTarget text;
  const int n = workspace.RowCount;
  WriteIntegerField(text, n, kNoFieldWidth);
  text.WriteLineEnd();
  const AugmentedMatrix& matrix = workspace.AugmentedMatrix;
  auto writeValue = [&](int i, int j) {
    WriteRealField(text, matrix(i, j), kFullPrecisionWidth, kFloatingPointNotation);
    text.WriteLineEnd();
  };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) writeValue(i, j);
  }
  for (int i = 1; i <= n; ++i) writeValue(i, n + 1);
  return text.Text();
}

}  // namespace

bool ReadSystem(FileSource& file, Workspace& workspace) {
  std::int16_t n = 0;
  bool ok = false;
  // A missing order reads as 0, which the range refuses.
  ReadIntegerLine(file, n, ok);
  ok = ok && InRange(MinRows, n, MaxRows);
  if (!ok) return false;
  workspace.RowCount = static_cast<std::int8_t>(n);
  AugmentedMatrix& matrix = workspace.AugmentedMatrix;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) ReadFileValue(file, matrix(i, j), ok);
  }
  for (int i = 1; i <= n; ++i) ReadFileValue(file, matrix(i, n + 1), ok);
  // A read of the file system that failed ended the data early, perhaps inside a number.
  return ok && !file.ReadFailed();
}

void SetFileName(Console& console, std::string& fileName) {
  console.ClearScreen();
  console.Write("FILENAME  [");
  console.Write(fileName);
  console.Write("] : ");
  console.Flush();
  std::string typed = ReadLineText(console.Input(), MaxFileNameLength);
  if (typed.empty()) return;
  bool hasExtension = false;
  for (char& c : typed) {
    if (c == '.') hasExtension = true;
    c = AsciiUpper(c);
  }
  if (!hasExtension) {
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
  FileSource file;
  // A file that the probe found but that cannot be opened now reads as empty: a bad file.
  file.Open(path);
  const bool ok = ReadSystem(file, workspace);
  file.Close();
  workspace.DataPresent = ok;
  workspace.Solved = false;
  if (!ok) ShowNotice(console, "> FILE FORMAT OR DATA INCORRECT");
}

void WriteToFile(Console& console, Workspace& workspace) {
  if (!workspace.DataPresent) {
    ShowStateNotice(console, workspace.DataPresent, workspace.Solved);
    return;
  }
  console.Write("WRITING ...");
  console.Flush();
  if (!WriteFileSafely(ResolveFileName(workspace.FileName), DataFileText(workspace))) {
    ShowNotice(console, "> FILE NOT WRITTEN");
  }
}

}  // namespace gj
