#pragma once
// The PC keyboard's scan codes of the keys the program knows: the key decoder produces them for
// keys without a character code, and KeyTranslationTable turns them into key codes.

#include <array>
#include <cstdint>

namespace gj {

enum ScanCode : std::uint8_t {
  kScanBreak = 0x00,    // the empty keystroke queued for Ctrl+Break
  kScanNoEntry = 0x03,  // Ctrl+2: its table entry is 0, the code of a key without one
  kScanShiftTab = 0x0F,
  kScanEnter = 0x1C,
  kScanF1 = 0x3B,  // F1 to F10 are consecutive, as are the runs with Shift, Ctrl and Alt
  kScanHome = 0x47,
  kScanUp = 0x48,
  kScanPgUp = 0x49,
  kScanLeft = 0x4B,
  kScanCentre = 0x4C,  // keypad 5
  kScanRight = 0x4D,
  kScanEnd = 0x4F,
  kScanDown = 0x50,
  kScanPgDn = 0x51,
  kScanIns = 0x52,
  kScanDel = 0x53,
  kScanShiftF1 = 0x54,
  kScanCtrlF1 = 0x5E,
  kScanAltF1 = 0x68,
  kScanCtrlPrtSc = 0x72,
  kScanCtrlLeft = 0x73,
  kScanCtrlRight = 0x74,
  kScanCtrlEnd = 0x75,
  kScanCtrlPgDn = 0x76,
  kScanCtrlHome = 0x77,
  kScanAltOne = 0x78,  // Alt+1 to Alt+9 are consecutive; Alt+0, minus and equals follow
  kScanAltZero = 0x81,
  kScanAltMinus = 0x82,
  kScanAltEquals = 0x83,
  kScanCtrlPgUp = 0x84,
  kScanF11 = 0x85,
  kScanF12 = 0x86,
  kScanShiftF11 = 0x87,
  kScanShiftF12 = 0x88,
  kScanCtrlF11 = 0x89,
  kScanCtrlF12 = 0x8A,
  kScanAltF11 = 0x8B,
  kScanAltF12 = 0x8C,
  kScanCtrlUp = 0x8D,
  kScanCtrlCentre = 0x8F,
  kScanCtrlDown = 0x91,
  kScanCtrlIns = 0x92,
  kScanCtrlDel = 0x93,
  kScanAltHome = 0x97,
  kScanAltUp = 0x98,
  kScanAltPgUp = 0x99,
  kScanAltLeft = 0x9B,
  kScanAltCentre = 0x9C,  // between Alt+Left and Alt+Right; no terminal key produces it
  kScanAltRight = 0x9D,
  kScanAltEnd = 0x9F,
  kScanAltDown = 0xA0,
  kScanAltPgDn = 0xA1,
  kScanAltIns = 0xA2,
  kScanAltDel = 0xA3,
};

inline constexpr int kFunctionKeyRun = 10;  // F1 to F10 in each run

// The letter keys A to Z.
inline constexpr std::array<std::uint8_t, 26> kLetterScans{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr std::uint8_t LetterScan(char upperCaseLetter) {
  return kLetterScans[static_cast<std::size_t>(upperCaseLetter - 'A')];
}

}  // namespace gj
