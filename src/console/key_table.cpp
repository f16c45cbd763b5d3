#include <array>
#include <cstdint>
#include <string_view>

#include "console/keyboard.h"

namespace gj {
namespace {

using Table = std::array<std::uint8_t, 256>;

// Alt with a character key gives that character's (upper-case) code plus 80h.
constexpr std::uint8_t kAltOffset = 0x80;

// Scan codes firstScan, firstScan + 1, ... get the key codes firstCode, firstCode + 1, ...
constexpr void SetRun(Table& table, std::uint8_t firstScan, std::uint8_t firstCode, int count) {
  for (int i = 0; i < count; ++i) {
    table[firstScan + i] = static_cast<std::uint8_t>(firstCode + i);
  }
}

// Consecutive scan codes of Alt with the characters of one keyboard row.
constexpr void SetAltRow(Table& table, std::uint8_t firstScan, std::string_view row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    table[firstScan + i] = static_cast<std::uint8_t>(row[i] + kAltOffset);
  }
}

constexpr int kFunctionKeyCount = 10;

constexpr Table MakeKeyTranslationTable() {
  Table table{};
  table[0x00] = 0xFE;  // the empty keystroke queued for Ctrl+Break
  table[0x0F] = 0x8A;  // Shift+Tab
  SetAltRow(table, 0x10, "QWERTYUIOP");
  SetAltRow(table, 0x1E, "ASDFGHJKL");
  SetAltRow(table, 0x2C, "ZXCVBNM");
  SetRun(table, 0x3B, 0xF1, kFunctionKeyCount);  // F1 to F10
  // The cursor block: 80h plus the digit on the same keypad key; Del (the point key) is FFh.
  table[0x47] = 0x87;                            // Home
  table[0x48] = 0x88;                            // Up
  table[0x49] = 0x89;                            // PgUp
  table[0x4B] = 0x84;                            // Left
  table[0x4C] = 0x85;                            // the centre key
  table[0x4D] = 0x86;                            // Right
  table[0x4F] = 0x81;                            // End
  table[0x50] = 0x82;                            // Down
  table[0x51] = 0x83;                            // PgDn
  table[0x52] = 0x80;                            // Ins
  table[0x53] = 0xFF;                            // Del
  SetRun(table, 0x54, 0xA1, kFunctionKeyCount);  // Shift+F1 to Shift+F10
  SetRun(table, 0x5E, 0x91, kFunctionKeyCount);  // Ctrl+F1 to Ctrl+F10
  SetRun(table, 0x68, 0xE1, kFunctionKeyCount);  // Alt+F1 to Alt+F10
  table[0x72] = 0x8B;                            // Ctrl+PrtSc
  table[0x73] = 0x8C;                            // Ctrl+Left
  table[0x74] = 0x8E;                            // Ctrl+Right
  table[0x75] = 0x8F;                            // Ctrl+End
  table[0x76] = 0xAE;                            // Ctrl+PgDn
  table[0x77] = 0xAF;                            // Ctrl+Home
  SetAltRow(table, 0x78, "1234567890-=");        // top row digits, minus and equals
  table[0x84] = 0x9D;                            // Ctrl+PgUp
  table[0x85] = 0xFB;                            // F11
  table[0x86] = 0xFC;                            // F12
  table[0x87] = 0xAB;                            // Shift+F11
  table[0x88] = 0xAC;                            // Shift+F12
  table[0x89] = 0x9B;                            // Ctrl+F11
  table[0x8A] = 0x9C;                            // Ctrl+F12
  table[0x8B] = 0xEB;                            // Alt+F11
  table[0x8C] = 0xEC;                            // Alt+F12
  table[0x8D] = 0x9F;                            // Ctrl+Up
  table[0x8F] = 0x8D;                            // Ctrl+centre key
  table[0x91] = 0x9E;                            // Ctrl+Down
  table[0x92] = 0x90;                            // Ctrl+Ins
  table[0x93] = 0xA0;                            // Ctrl+Del
  table[0x97] = 0xED;                            // Alt+Home
  table[0x98] = 0xEE;                            // Alt+Up
  table[0x99] = 0xEF;                            // Alt+PgUp
  table[0x9B] = 0xDF;                            // Alt+Left
  table[0x9C] = 0xBE;                            // between Alt+Left and Alt+Right
  table[0x9D] = 0xBF;                            // Alt+Right
  table[0x9F] = 0xDC;                            // Alt+End
  table[0xA0] = 0xDD;                            // Alt+Down
  table[0xA1] = 0xDE;                            // Alt+PgDn
  table[0xA2] = 0xDB;                            // Alt+Ins
  table[0xA3] = 0xF0;                            // Alt+Del
  return table;
}

}  // namespace

// Declared extern in the header, so this constant has external linkage.
constexpr Table KeyTranslationTable = MakeKeyTranslationTable();

}  // namespace gj
