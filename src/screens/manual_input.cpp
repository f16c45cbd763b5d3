#include "screens/manual_input.h"

#include <cstdint>

#include "console/prompts.h"

namespace gj {
namespace {

void WriteOrderPrompt(Console& console) {
  WriteIndexedPrompt(console, "Number of rows <2..", MaxRows, ">  : ");
}

void WriteRowHeading(Console& console, int row) {
  console.WriteLineEnd();
  WriteIndexedPrompt(console, "row ", row, ":");
  console.WriteLineEnd();
}

// Asks for the cells of one row and its right-hand side; false when the input has ended.
// "A( i, j) = " and "B( i)    = " have the same length, so every answer starts in one column.
bool InputRow(Console& console, AugmentedMatrix& matrix, int n, int row) {
  WriteRowHeading(console, row);
  for (int column = 1; column <= n; ++column) {
    PromptReal(
        console, [&] { WriteIndexedPrompt(console, "A(", row, column, ") = "); },
        matrix(row, column));
    if (console.Ended()) return false;
  }
  PromptReal(
      console, [&] { WriteIndexedPrompt(console, "B(", row, ")    = "); }, matrix(row, n + 1));
  return !console.Ended();
}

}  // namespace

void ManualInput(Console& console, Workspace& workspace) {
  console.ClearScreen();
  console.Write("INPUT:");
  console.WriteLineEnd();
  console.WriteLineEnd();
  std::int16_t order = 0;
  PromptInteger(
      console, [&] { WriteOrderPrompt(console); }, order, MinRows, MaxRows);
  if (console.Ended()) return;
  // Only an accepted order replaces the old one.
  workspace.RowCount = static_cast<std::int8_t>(order);
  for (int row = 1; row <= order; ++row) {
    if (!InputRow(console, workspace.AugmentedMatrix, order, row)) return;
  }
  workspace.DataPresent = true;
  workspace.Solved = false;
}

}  // namespace gj
