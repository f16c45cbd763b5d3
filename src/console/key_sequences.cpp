/*
 * Maps the final byte and numeric parameters of a terminal escape sequence to a keystroke, and
 * gives the Alt codes of keys and bytes. Each Decode function looks its key up in constant tables,
 * then WithModifier picks the variant for the modifier parameter. AltWith serves ESC followed by a
 * plain byte, and AltOf a whole sequence after a second ESC. Whatever the tables do not name ends
 * as kNoEntry. Nothing here keeps state between calls.
 */
#include "console/key_sequences.h"

#include <algorithm>
#include <array>

#include "bytes/ascii.h"
#include "bytes/control_bytes.h"

namespace gj {
namespace {

// Character code 0 marks a key known by its scan code alone.
constexpr Keystroke Scan(std::uint8_t scanCode) {
  return {scanCode, 0};
}

// A key and what it gives alone and with Shift, Ctrl or Alt.
struct KeyVariants {
  Keystroke plain;
  // A variant left out stays kNoEntry, so an unsupported combination does not fall back to the
  // plain key.
  Keystroke shift = kNoEntry;
  Keystroke ctrl = kNoEntry;
  Keystroke alt = kNoEntry;
};

constexpr KeyVariants kUp{Scan(kScanUp), kNoEntry, Scan(kScanCtrlUp), Scan(kScanAltUp)};
constexpr KeyVariants kDown{Scan(kScanDown), kNoEntry, Scan(kScanCtrlDown), Scan(kScanAltDown)};
constexpr KeyVariants kRight{Scan(kScanRight), kNoEntry, Scan(kScanCtrlRight), Scan(kScanAltRight)};
constexpr KeyVariants kLeft{Scan(kScanLeft), kNoEntry, Scan(kScanCtrlLeft), Scan(kScanAltLeft)};
constexpr KeyVariants kHome{Scan(kScanHome), kNoEntry, Scan(kScanCtrlHome), Scan(kScanAltHome)};
constexpr KeyVariants kEnd{Scan(kScanEnd), kNoEntry, Scan(kScanCtrlEnd), Scan(kScanAltEnd)};
constexpr KeyVariants kIns{Scan(kScanIns), kNoEntry, Scan(kScanCtrlIns), Scan(kScanAltIns)};
constexpr KeyVariants kDel{Scan(kScanDel), kNoEntry, Scan(kScanCtrlDel), Scan(kScanAltDel)};
constexpr KeyVariants kPgUp{Scan(kScanPgUp), kNoEntry, Scan(kScanCtrlPgUp), Scan(kScanAltPgUp)};
constexpr KeyVariants kPgDn{Scan(kScanPgDn), kNoEntry, Scan(kScanCtrlPgDn), Scan(kScanAltPgDn)};
constexpr KeyVariants kCentre{Scan(kScanCentre), kNoEntry, Scan(kScanCtrlCentre), kNoEntry};
// Shift is already part of the plain code here, because CSI Z arrives without a modifier.
constexpr KeyVariants kShiftTab{Scan(kScanShiftTab)};
constexpr KeyVariants kKeypadEnter{CharKey(kCarriageReturn)};

// F1 to F10 have four runs of scan codes; F11 and F12 came later and lie elsewhere.

constexpr KeyVariants FunctionKey(int number) {
  // Relies on each run being consecutive: F5 has offset 4, so Ctrl+F5 is kScanCtrlF1 + 4. Only 1
  // to 10 are valid numbers.
  const int offset = number - 1;
  return {Scan(static_cast<std::uint8_t>(kScanF1 + offset)),
          Scan(static_cast<std::uint8_t>(kScanShiftF1 + offset)),
          Scan(static_cast<std::uint8_t>(kScanCtrlF1 + offset)),
          Scan(static_cast<std::uint8_t>(kScanAltF1 + offset))};
}
constexpr KeyVariants kF11{Scan(kScanF11), Scan(kScanShiftF11), Scan(kScanCtrlF11),
                           Scan(kScanAltF11)};
constexpr KeyVariants kF12{Scan(kScanF12), Scan(kScanShiftF12), Scan(kScanCtrlF12),
                           Scan(kScanAltF12)};

// The keys above but F1 to F10, which FunctionKey makes: for the Alt code after an ESC ESC.
constexpr std::array kNamedKeys{kUp,   kDown, kRight,  kLeft,     kHome,        kEnd, kIns, kDel,
                                kPgUp, kPgDn, kCentre, kShiftTab, kKeypadEnter, kF11, kF12};

// Keys named by the final byte of CSI 1;m X or SS3 m X.
struct FinalKey {
  char finalByte;
  KeyVariants key;
};

// Shared by CSI and SS3; the two tables after it hold the letters that only one of them accepts.
constexpr std::array kCursorFinals{
    FinalKey{'A', kUp},
    FinalKey{'B', kDown},
    FinalKey{'C', kRight},
    FinalKey{'D', kLeft},
    FinalKey{'H', kHome},
    FinalKey{'F', kEnd},
    FinalKey{'E', kCentre},
    FinalKey{'P', FunctionKey(1)},
    FinalKey{'Q', FunctionKey(2)},
    FinalKey{'R', FunctionKey(3)},
    FinalKey{'S', FunctionKey(4)},
};
constexpr std::array kCsiOnlyFinals{FinalKey{'G', kCentre}, FinalKey{'Z', kShiftTab}};
constexpr std::array kSs3OnlyFinals{FinalKey{'M', kKeypadEnter}};
// ESC [ [ A to ESC [ [ E.
constexpr std::array kLinuxFunctionFinals{
    FinalKey{'A', FunctionKey(1)}, FinalKey{'B', FunctionKey(2)}, FinalKey{'C', FunctionKey(3)},
    FinalKey{'D', FunctionKey(4)}, FinalKey{'E', FunctionKey(5)},
};

// Keys named by the number of CSI n;m ~.
struct NumberedKey {
  int number;
  KeyVariants key;
};

// The numbers skip 16 and 22, so a function key cannot be computed from them. Home and End are
// each listed under two numbers.
constexpr std::array kTildeKeys{
    NumberedKey{1, kHome},
    NumberedKey{2, kIns},
    NumberedKey{3, kDel},
    NumberedKey{4, kEnd},
    NumberedKey{5, kPgUp},
    NumberedKey{6, kPgDn},
    NumberedKey{7, kHome},
    NumberedKey{8, kEnd},
    NumberedKey{11, FunctionKey(1)},
    NumberedKey{12, FunctionKey(2)},
    NumberedKey{13, FunctionKey(3)},
    NumberedKey{14, FunctionKey(4)},
    NumberedKey{15, FunctionKey(5)},
    NumberedKey{17, FunctionKey(6)},
    NumberedKey{18, FunctionKey(7)},
    NumberedKey{19, FunctionKey(8)},
    NumberedKey{20, FunctionKey(9)},
    NumberedKey{21, FunctionKey(10)},
    NumberedKey{23, kF11},
    NumberedKey{24, kF12},
};

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4. 0 stands for an omitted parameter.
enum Modifier : int {
  // CSI 1;A arrives as {1, 0}, since the decoder counts the empty parameter and leaves its value
  // at 0.
  kModifierOmitted = 0,
  kModifierNone = 1,
  kModifierShift = 2,
  kModifierAlt = 3,
  // 1 + 4; Ctrl with Shift would be 6, which WithModifier turns into kNoEntry.
  kModifierCtrl = 5,
};

Keystroke WithModifier(const KeyVariants& key, int modifier) {
  switch (modifier) {
    case kModifierOmitted:
    case kModifierNone:
      return key.plain;
    case kModifierShift:
      return key.shift;
    case kModifierAlt:
      return key.alt;
    case kModifierCtrl:
      return key.ctrl;
    default:
      return kNoEntry;  // the table has no key with two or more modifiers
  }
}

// The pointer leads into the table passed in, so that table must outlive it; null means that no
// key has this final byte.
template <std::size_t N>
const KeyVariants* FindFinal(const std::array<FinalKey, N>& keys, std::uint8_t finalByte) {
  const auto found = std::ranges::find(keys, static_cast<char>(finalByte), &FinalKey::finalByte);
  return found == keys.end() ? nullptr : &found->key;
}

// The modifier of CSI X, CSI 1;m X, SS3 X, SS3 m X and SS3 1;m X.
int LetterModifier(std::span<const int> parameters) {
  switch (parameters.size()) {
    case 0:
      return kModifierNone;
    case 1:
      // A single parameter is taken as the modifier itself: SS3 5 A is Ctrl+Up.
      return parameters[0];
    default:
      // With two parameters the first must be 1 or omitted: {1, 5} and {0, 5} both give 5.
      // Anything else gives -1, which matches no modifier; 0 would not do, as it selects the plain
      // key.
      return parameters[0] <= kModifierNone ? parameters[1] : -1;
  }
}

Keystroke DecodeLetter(const KeyVariants* key, std::span<const int> parameters) {
  return key == nullptr ? kNoEntry : WithModifier(*key, LetterModifier(parameters));
}

Keystroke DecodeTilde(std::span<const int> parameters) {
  // The key number is read from parameters[0] below, which an empty span does not have.
  if (parameters.empty()) {
    return kNoEntry;
  }
  const auto found = std::ranges::find(kTildeKeys, parameters[0], &NumberedKey::number);
  if (found == kTildeKeys.end()) {
    return kNoEntry;
  }
  // CSI 3;5~ finds kDel and takes its Ctrl code; CSI 3~ has no second parameter and gives plain
  // Del.
  return WithModifier(found->key, parameters.size() > 1 ? parameters[1] : kModifierNone);
}

}  // namespace

Keystroke DecodeCsi(std::uint8_t finalByte, std::span<const int> parameters) {
  if (finalByte == '~') {
    return DecodeTilde(parameters);
  }
  const KeyVariants* key = FindFinal(kCursorFinals, finalByte);
  // No letter is in both tables, so the order of the two searches does not affect the result.
  return DecodeLetter(key != nullptr ? key : FindFinal(kCsiOnlyFinals, finalByte), parameters);
}

Keystroke DecodeSs3(std::uint8_t finalByte, std::span<const int> parameters) {
  const KeyVariants* key = FindFinal(kCursorFinals, finalByte);
  return DecodeLetter(key != nullptr ? key : FindFinal(kSs3OnlyFinals, finalByte), parameters);
}

Keystroke DecodeLinuxFunction(std::uint8_t finalByte, std::span<const int> parameters) {
  const KeyVariants* key = FindFinal(kLinuxFunctionFinals, finalByte);
  // These sequences carry no modifier, so one with a parameter counts as unknown.
  return key == nullptr || !parameters.empty() ? kNoEntry : key->plain;
}

Keystroke AltWith(std::uint8_t byte) {
  // Folding the case gives Alt+a and Alt+A the same scan code.
  const char upper = AsciiUpper(static_cast<char>(byte));
  if (upper >= 'A' && upper <= 'Z') return Scan(LetterScan(upper));
  if (byte >= '1' && byte <= '9') {
    // For '3' this is kScanAltOne + 2. '0' has a case of its own below, as its character code
    // comes before '1'.
    return Scan(static_cast<std::uint8_t>(kScanAltOne + (byte - '1')));
  }
  switch (byte) {
    case '0':
      return Scan(kScanAltZero);
    case '-':
      return Scan(kScanAltMinus);
    case '=':
      return Scan(kScanAltEquals);
    default:
      return kNoEntry;
  }
}

Keystroke AltOf(Keystroke key) {
  // F1 to F10 are in no table by plain code, so their variants are built again and compared one by
  // one.
  for (int number = 1; number <= kFunctionKeyRun; ++number) {
    if (FunctionKey(number).plain == key) return FunctionKey(number).alt;
  }
  // The search goes by the plain code alone: ESC ESC [ A becomes Alt+Up, while a key found with no
  // Alt variant, such as kCentre, gives kNoEntry.
  const auto found = std::ranges::find(kNamedKeys, key, &KeyVariants::plain);
  return found == kNamedKeys.end() ? kNoEntry : found->alt;
}

}  // namespace gj
