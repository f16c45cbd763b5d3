/*
 * Keeps the menu as one constant table and walks it to draw the screen, to find the row of a key
 * and to build the key list. Row order carries meaning: a heading is printed wherever the group
 * changes, and a help entry can join the line of the row before it. Drawing only reads the
 * workspace; changes to it go through the function that a row names for its key.
 */
#include "app/menu_table.h"

#include <algorithm>
#include <array>

#include "console/prompts.h"
#include "numeric/integer_text.h"
#include "screens/check_modify.h"
#include "screens/file_screens.h"
#include "screens/manual_input.h"
#include "screens/result_screens.h"
#include "screens/setting_screens.h"
#include "text/joined_text.h"

namespace gj {
namespace {

// A setting's label is padded so that its "[" stands in column 28.
constexpr std::size_t kSettingLabelWidth = 25;

void WriteFieldWidth(Console& console, const Workspace& workspace) {
  WriteIntegerField(console, workspace.FieldWidth, kPromptNumberWidth);
}
void WriteDecimals(Console& console, const Workspace& workspace) {
  WriteIntegerField(console, workspace.Decimals, kPromptNumberWidth);
}
void WriteFileName(Console& console, const Workspace& workspace) {
  console.Write(workspace.FileName);
}

// Only writes the word. A run function returns nothing, so the end of the program has to be
// decided by whoever compares the key with kExitKey.
void Exit(Console& console, Workspace&) {
  console.WriteLine("Exit");
}

using Group = MenuGroup;

// Joined around kDefaultFileName at compile time, so the help follows a change of the default
// name.
constexpr std::string_view kFileNameHelpStart = "name of the data file (";
constexpr std::string_view kFileNameHelpEnd = "; .DAT is added to a name without a point)";

// Rows of one group must stay together, or its heading appears twice. Keys must differ, since the
// search stops at the first match.
constexpr std::array kCommands = {
    MenuCommand{'M', Group::DataInput, "<M>anual input", nullptr,
                "manual input: the order, then each row's coefficients and right-hand side", false,
                ManualInput},
    MenuCommand{'C', Group::DataInput, "<C>heck/modify data", nullptr,
                "check the system as a table and change single elements (row 0 = stop)", false,
                CheckModifyData},
    MenuCommand{'R', Group::DataInput, "<R>ead from file", nullptr,
                "read the system from the data file", false, ReadFromFile},
    MenuCommand{'W', Group::DataInput, "<W>rite to file", nullptr,
                "write the system to the data file", false, WriteToFile},
    MenuCommand{'D', Group::Compute, "<D>eterminant", nullptr, "determinant", false,
                ShowDeterminant},
    MenuCommand{'I', Group::Compute, "<I>nverse", nullptr, "inverse", true, ShowInverse},
    MenuCommand{'S', Group::Compute, "<S>olve matrix equation", nullptr, "solution", true,
                ShowSolution},
    MenuCommand{'F', Group::DisplayFormat, "<F>ield width", WriteFieldWidth,
                "field width of the numbers shown (1..99)", false,
                [](Console& console, Workspace& workspace) {
                  // SetFieldWidth takes the one setting, not the workspace; a lambda without
                  // captures still converts to the plain function pointer of the row.
                  SetFieldWidth(console, workspace.FieldWidth);
                }},
    MenuCommand{
        'N', Group::DisplayFormat, "<N>umber of decimals", WriteDecimals,
        "number of decimals shown (-1..99; -1 = floating-point notation)", false,
        [](Console& console, Workspace& workspace) { SetDecimals(console, workspace.Decimals); }},
    MenuCommand{
        'L', Group::General, "Fi<l>e name", WriteFileName,
        kJoined<kFileNameHelpStart, kDefaultFileName, kFileNameHelpEnd>, false,
        [](Console& console, Workspace& workspace) { SetFileName(console, workspace.FileName); }},
    MenuCommand{kExitKey, Group::General, "<E>xit", nullptr, "exit", false, Exit},
};

// Indexed by the value of MenuGroup, so the order must match the enumerators.
constexpr std::array<std::string_view, 4> kGroupHeadings = {
    "DATA INPUT:", "COMPUTE:", "DISPLAY FORMAT", "GENERAL:"};

void DrawCommand(Console& console, const Workspace& workspace, const MenuCommand& command) {
  console.Write("  ");
  console.Write(command.label);
  if (command.writeSetting == nullptr) {
    console.WriteLineEnd();
    return;
  }
  // "<F>ield width" has 13 characters and gets 12 blanks. The min keeps a label over 25 characters
  // from wrapping the unsigned difference to a huge count.
  const std::size_t padding =
      kSettingLabelWidth - std::min(command.label.size(), kSettingLabelWidth);
  console.Write(std::string(padding, ' '));
  console.Write("[");
  command.writeSetting(console, workspace);
  console.WriteLine("]");
}

}  // namespace

// Compares the key exactly, so a lower-case letter must be raised before the call. The pointer
// leads into the constant table and stays valid throughout the program.
const MenuCommand* FindMenuCommand(std::uint8_t key) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [key](const MenuCommand& command) { return command.key == key; });
  return found == kCommands.end() ? nullptr : &*found;
}

void DrawMenu(Console& console, const Workspace& workspace) {
  console.ClearScreen();
  console.WriteLine("GAUSS-JORDAN MATRIX ELIMINATION");
  for (const MenuCommand& command : kCommands) {
    // Looks at the row before through its address, so the loop must take rows by reference, not by
    // copy. The first test keeps it from stepping before the table.
    const bool firstOfGroup =
        &command == kCommands.data() || (&command - 1)->group != command.group;
    if (firstOfGroup) {
      console.WriteLine("");
      console.WriteLine(kGroupHeadings[static_cast<std::size_t>(command.group)]);
    }
    DrawCommand(console, workspace, command);
  }
  console.WriteLine("");
  console.Write("Option : ");
  console.Flush();
}

std::string MenuKeyList() {
  std::string list;
  for (const MenuCommand& command : kCommands) {
    if (command.helpOnPreviousLine) {
      list.pop_back();  // the line feed of the previous key
      list += "      ";
    } else {
      list += "  ";
    }
    list += static_cast<char>(command.key);
    list += "  ";
    list += command.help;
    list += '\n';
  }
  return list;
}

}  // namespace gj
