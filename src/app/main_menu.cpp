#include "app/main_menu.h"

#include <string_view>

#include "console/descriptor_console.h"
#include "console/keyboard.h"
#include "data/check_modify.h"
#include "data/data_file.h"
#include "data/manual_input.h"
#include "numeric/number_text.h"
#include "solver/matrix_table.h"
#include "solver/result_commands.h"

namespace gj {
namespace {

constexpr std::int16_t kMenuNumberWidth = 2;
constexpr std::uint8_t kExitKey = 'E';

void DrawMenu(Console& console, const Workspace& workspace) {
  console.ClearScreen();
  console.WriteLine("GAUSS-JORDAN MATRIX ELIMINATION");
  console.WriteLine("");
  console.WriteLine("DATA INPUT:");
  console.WriteLine("  <M>anual input");
  console.WriteLine("  <C>heck/modify data");
  console.WriteLine("  <R>ead from file");
  console.WriteLine("  <W>rite to file");
  console.WriteLine("");
  console.WriteLine("COMPUTE:");
  console.WriteLine("  <D>eterminant");
  console.WriteLine("  <I>nverse");
  console.WriteLine("  <S>olve matrix equation");
  console.WriteLine("");
  console.WriteLine("DISPLAY FORMAT");
  console.Write("  <F>ield width            [");
  WriteIntegerField(console, workspace.FieldWidth, kMenuNumberWidth);
  console.WriteLine("]");
  console.Write("  <N>umber of decimals     [");
  WriteIntegerField(console, workspace.Decimals, kMenuNumberWidth);
  console.WriteLine("]");
  console.WriteLine("");
  console.WriteLine("GENERAL:");
  console.Write("  Fi<l>e name              [");
  console.Write(workspace.FileName);
  console.WriteLine("]");
  console.WriteLine("  <E>xit");
  console.WriteLine("");
  console.Write("Option : ");
  console.Flush();
}

void Dispatch(Console& console, Workspace& workspace) {
  switch (workspace.MenuKey) {
    case 'M':
      ManualInput(console, workspace);
      break;
    case 'C':
      CheckModifyData(console, workspace);
      break;
    case 'R':
      ReadFromFile(console, workspace);
      break;
    case 'W':
      WriteToFile(console, workspace);
      break;
    case 'D':
      ShowDeterminant(console, workspace);
      break;
    case 'I':
      ShowInverse(console, workspace);
      break;
    case 'S':
      ShowSolution(console, workspace);
      break;
    case 'F':
      SetFieldWidth(console, workspace.FieldWidth);
      break;
    case 'N':
      SetDecimals(console, workspace.Decimals);
      break;
    case 'L':
      SetFileName(console, workspace.FileName);
      break;
    case kExitKey:
      console.WriteLine("Exit");
      break;
    default:
      break;
  }
}

}  // namespace

void RunMainMenu(Console& console, Workspace& workspace) {
  do {
    DrawMenu(console, workspace);
    workspace.MenuKey = ReadMenuKey(console);
    if (console.Ended()) return;
    const char echo = static_cast<char>(workspace.MenuKey);
    console.Write(std::string_view(&echo, 1));
    console.WriteLineEnd();
    console.WriteLineEnd();
    Dispatch(console, workspace);
  } while (workspace.MenuKey != kExitKey && !console.Ended());
}

int RunProgram(int inputFd, int outputFd) {
  DescriptorConsole console(inputFd, outputFd);
  // The keyboard probe comes before the console's start; here it is a property of the console's
  // mode.
  (void)DetectEnhancedKeyboard(console);
  console.Start();
  Workspace workspace;
  InitWorkspace(workspace);
  RunMainMenu(console, workspace);
  return console.Finish();
}

}  // namespace gj
