#pragma once
// The menu's commands, one row each: the key, the line the menu shows, the line of the key list
// in --help, and the command that the key runs. The menu, its dispatch and the key list are all
// made from these rows.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "workspace/workspace.h"

namespace gj {

// The headings that the menu's lines stand under, in the menu's order.
enum class MenuGroup : std::uint8_t { DataInput, Compute, DisplayFormat, General };

struct MenuCommand {
  std::uint8_t key;  // upper case; the lower-case letter selects it too
  MenuGroup group;
  std::string_view label;  // the menu line after its two blanks: "<M>anual input"
  // The setting that the menu shows after the label in brackets, for F, N and L; none otherwise.
  void (*writeSetting)(Console& console, const Workspace& workspace);
  std::string_view help;    // what the key does, in the --help key list
  bool helpOnPreviousLine;  // the key list shows it after the previous key, on one line
  void (*run)(Console& console, Workspace& workspace);
};

// The row of a key (upper case); none for a key that names no command.
const MenuCommand* FindMenuCommand(std::uint8_t key);
// The key that ends the program.
inline constexpr std::uint8_t kExitKey = 'E';

// The menu screen from the clear screen to the "Option : " prompt, flushed.
void DrawMenu(Console& console, const Workspace& workspace);
// The key list of --help, a line a key (or a few short ones), each ending in LF.
std::string MenuKeyList();

}  // namespace gj
