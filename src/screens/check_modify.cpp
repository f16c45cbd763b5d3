#include "screens/check_modify.h"

#include <cstdint>

#include "console/prompts.h"
#include "display/matrix_table.h"
#include "solver/gauss_jordan.h"

namespace gj {
namespace {

constexpr std::int16_t kStopAnswer = 0;
constexpr std::int16_t kFirstIndex = 1;

// The row and the column prompt are both 28 characters long, so both answers start in column 29.
void WriteRowPrompt(Console& console, int n) {
  WriteIndexedPrompt(console, "row <1..", n, "> or 0 = stop   : ");
}

void WriteColumnPrompt(Console& console, int n) {
  WriteIndexedPrompt(console, "col <1..", n + 1, ">               : ");
}

void ShowTable(Console& console, const Workspace& workspace) {
  console.ClearScreen();
  console.Write("CHECK/MODIFY DATA");
  console.WriteLineEnd();
  console.WriteLineEnd();
  const std::int8_t n = workspace.RowCount;
  PrintColumns(console, ColumnsOf(workspace.AugmentedMatrix, n, {kFirstIndex, n + 1}),
               {workspace.FieldWidth, workspace.Decimals});
}

// Asks for one cell and its new value; false when the user stops (or the input has ended).
bool ModifyOneCell(Console& console, Workspace& workspace) {
  const std::int16_t n = workspace.RowCount;
  std::int16_t row = 0;
  PromptInteger(
      console, [&] { WriteRowPrompt(console, n); }, row, kStopAnswer, n);
  if (row == kStopAnswer || console.Ended()) return false;
  std::int16_t column = 0;
  PromptInteger(
      console, [&] { WriteColumnPrompt(console, n); }, column, kFirstIndex,
      static_cast<std::int16_t>(n + 1));
  if (console.Ended()) return false;
  Real6& cell = workspace.AugmentedMatrix(row, column);
  // A refused answer stores its own value in the cell; the change is judged against this one.
  const Real6 before = cell;
  PromptReal(
      console, [&] { WriteIndexedPrompt(console, "A[", row, column, "] = "); }, cell);
  if (Real6Compare(cell, before) != Real6Order::Equal) workspace.Solved = false;
  return !console.Ended();
}

}  // namespace

void CheckModifyData(Console& console, Workspace& workspace) {
  if (!workspace.DataPresent) {
    ShowStateNotice(console, workspace.DataPresent, workspace.Solved);
    return;
  }
  do {
    ShowTable(console, workspace);
  } while (ModifyOneCell(console, workspace));
}

}  // namespace gj
