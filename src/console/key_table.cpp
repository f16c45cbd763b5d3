#include <array>
#include <cstdint>
#include <string_view>

#include "console/keyboard.h"
#include "console/scan_codes.h"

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

constexpr void SetAltLetters(Table& table) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    table[LetterScan(letter)] = static_cast<std::uint8_t>(letter + kAltOffset);
  }
}

// Consecutive scan codes of Alt with the characters of the top row.
constexpr void SetAltTopRow(Table& table) {
  constexpr std::string_view kTopRow = "1234567890-=";
  for (std::size_t i = 0; i < kTopRow.size(); ++i) {
    table[kScanAltOne + i] = static_cast<std::uint8_t>(kTopRow[i] + kAltOffset);
  }
}

constexpr Table MakeKeyTranslationTable() {
  Table table{};
  table[kScanBreak] = 0xFE;
  table[kScanShiftTab] = 0x8A;
  SetAltLetters(table);
  SetAltTopRow(table);
  SetRun(table, kScanF1, 0xF1, kFunctionKeyRun);
  // The cursor block: 80h plus the digit on the same keypad key; Del (the point key) is FFh.
  table[kScanHome] = 0x87;
  table[kScanUp] = 0x88;
  table[kScanPgUp] = 0x89;
  table[kScanLeft] = 0x84;
  table[kScanCentre] = 0x85;
  table[kScanRight] = 0x86;
  table[kScanEnd] = 0x81;
  table[kScanDown] = 0x82;
  table[kScanPgDn] = 0x83;
  table[kScanIns] = 0x80;
  table[kScanDel] = 0xFF;
  SetRun(table, kScanShiftF1, 0xA1, kFunctionKeyRun);
  SetRun(table, kScanCtrlF1, 0x91, kFunctionKeyRun);
  SetRun(table, kScanAltF1, 0xE1, kFunctionKeyRun);
  table[kScanCtrlPrtSc] = 0x8B;
  table[kScanCtrlLeft] = 0x8C;
  table[kScanCtrlRight] = 0x8E;
  table[kScanCtrlEnd] = 0x8F;
  table[kScanCtrlPgDn] = 0xAE;
  table[kScanCtrlHome] = 0xAF;
  table[kScanCtrlPgUp] = 0x9D;
  table[kScanF11] = 0xFB;
  table[kScanF12] = 0xFC;
  table[kScanShiftF11] = 0xAB;
  table[kScanShiftF12] = 0xAC;
  table[kScanCtrlF11] = 0x9B;
  table[kScanCtrlF12] = 0x9C;
  table[kScanAltF11] = 0xEB;
  table[kScanAltF12] = 0xEC;
  table[kScanCtrlUp] = 0x9F;
  table[kScanCtrlCentre] = 0x8D;
  table[kScanCtrlDown] = 0x9E;
  table[kScanCtrlIns] = 0x90;
  table[kScanCtrlDel] = 0xA0;
  table[kScanAltHome] = 0xED;
  table[kScanAltUp] = 0xEE;
  table[kScanAltPgUp] = 0xEF;
  table[kScanAltLeft] = 0xDF;
  table[kScanAltCentre] = 0xBE;
  table[kScanAltRight] = 0xBF;
  table[kScanAltEnd] = 0xDC;
  table[kScanAltDown] = 0xDD;
  table[kScanAltPgDn] = 0xDE;
  table[kScanAltIns] = 0xDB;
  table[kScanAltDel] = 0xF0;
  return table;
}

}  // namespace

// Declared extern in the header, so this constant has external linkage.
constexpr Table KeyTranslationTable = MakeKeyTranslationTable();

}  // namespace gj
