/*
 * Runs the menu on one console and one workspace, which the commands change in place, so that a
 * system read with one key is there for the next.
 */
#include "app/main_menu.h"

#include <string_view>

#include "app/menu_table.h"
#include "console/descriptor_console.h"
#include "console/keyboard.h"

namespace gj {

void RunMainMenu(Console& console, Workspace& workspace) {
  do {
    DrawMenu(console, workspace);
    workspace.MenuKey = ReadMenuKey(console);
    // Once the input has ended, the key must be neither echoed nor looked up; the loop's own test
    // would come too late.
    if (console.Ended()) return;
    const char echo = static_cast<char>(workspace.MenuKey);
    console.Write(std::string_view(&echo, 1));
    console.WriteLineEnd();
    console.WriteLineEnd();
    if (const MenuCommand* command = FindMenuCommand(workspace.MenuKey)) {
      command->run(console, workspace);
    }
  } while (workspace.MenuKey != kExitKey && !console.Ended());
}

int RunProgram(int inputFd, int outputFd) {
  DescriptorConsole console(inputFd, outputFd);
  console.Start();
  Workspace workspace;
  InitWorkspace(workspace);
  RunMainMenu(console, workspace);
  return console.Finish();
}

}  // namespace gj
