#include "screens/result_screens.h"

#include <string_view>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "display/matrix_table.h"
#include "numeric/real_text.h"
#include "solver/gauss_jordan.h"

namespace gj {
namespace {

// The steps before every result: the data notice, the elimination when needed, its notice.
// True when the results are valid and may be shown.
bool ResultsReady(Console& console, Workspace& workspace) {
  if (!workspace.DataPresent) {
    ShowStateNotice(console, workspace.DataPresent, workspace.Solved);
    return false;
  }
  EnsureSolved(console, workspace);
  // EnsureSolved returns nothing, so the flag is read after it: it covers a cached result and a
  // failed elimination alike.
  return workspace.Solved;
}

// A cleared screen with a heading, one table of columns first..last and the pause.
void ShowTable(Console& console, const Workspace& workspace, std::string_view heading,
               ColumnRange columns) {
  console.ClearScreen();
  console.WriteLine(heading);
  console.WriteLineEnd();
  PrintColumns(console, ColumnsOf(workspace.AugmentedMatrix, workspace.RowCount, columns),
               {workspace.FieldWidth, workspace.Decimals});
  WaitForEnter(console);
}

}  // namespace

void EnsureSolved(Console& console, Workspace& workspace) {
  if (!workspace.Solved) {
    const Elimination elimination = EliminateWorkspace(workspace);
    // Overflow has its own notice and returns, so the state notice does not follow it.
    if (elimination.result == EliminationResult::Overflow) {
      ShowNotice(console, "> NUMBER OUT OF RANGE");
      return;
    }
  }
  ShowStateNotice(console, workspace.DataPresent, workspace.Solved);
}

void ShowDeterminant(Console& console, Workspace& workspace) {
  if (!ResultsReady(console, workspace)) return;
  if (workspace.DeterminantOutOfRange) {
    ShowNotice(console, "> DETERMINANT OUT OF RANGE");
    return;
  }
  console.Write("DETERMINANT = ");
  WriteFullPrecision(console, workspace.Determinant);
  console.WriteLineEnd();
  WaitForEnter(console);
}

void ShowInverse(Console& console, Workspace& workspace) {
  if (!ResultsReady(console, workspace)) return;
  ShowTable(console, workspace, "INVERSE:", InverseColumns(workspace.RowCount));
}

void ShowSolution(Console& console, Workspace& workspace) {
  if (!ResultsReady(console, workspace)) return;
  ShowTable(console, workspace, "SOLUTION:", SolutionColumns(workspace.RowCount));
}

}  // namespace gj
