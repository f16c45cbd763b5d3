#include "console/key_decoder.h"

#include <algorithm>
#include <span>

#include "console/cp437.h"

namespace gj {
namespace {

enum Byte : std::uint8_t {
  kNul = 0x00,
  kBackspace = 0x08,
  kEnter = 0x0D,
  kEsc = 0x1B,
  kDelete = 0x7F,  // what most terminals send for the Backspace key
};

// Byte classes of CSI and SS3 sequences.
constexpr std::uint8_t kFirstIntermediate = 0x20;
constexpr std::uint8_t kFirstParameter = 0x30;
constexpr std::uint8_t kFirstPrivateMarker = 0x3A;  // ':' and '<' to '?'; ';' separates
constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;
// Larger parameter values name no key; clamping keeps the arithmetic in range.
constexpr int kParameterLimit = 9999;
constexpr int kDecimalBase = 10;

// The scan code whose KeyTranslationTable entry is 0 (Ctrl+2 on the PC): a key without a code.
constexpr std::uint8_t kNoEntryScan = 0x03;
constexpr Keystroke kNoEntry{kNoEntryScan, 0};

constexpr Keystroke Char(std::uint8_t code) {
  return {0, code};
}
constexpr Keystroke Scan(std::uint8_t scanCode) {
  return {scanCode, 0};
}

// A key and what it gives alone and with Shift, Ctrl or Alt.
struct KeyVariants {
  Keystroke plain;
  Keystroke shift = kNoEntry;
  Keystroke ctrl = kNoEntry;
  Keystroke alt = kNoEntry;
};

constexpr KeyVariants kUp{Scan(0x48), kNoEntry, Scan(0x8D), Scan(0x98)};
constexpr KeyVariants kDown{Scan(0x50), kNoEntry, Scan(0x91), Scan(0xA0)};
constexpr KeyVariants kRight{Scan(0x4D), kNoEntry, Scan(0x74), Scan(0x9D)};
constexpr KeyVariants kLeft{Scan(0x4B), kNoEntry, Scan(0x73), Scan(0x9B)};
constexpr KeyVariants kHome{Scan(0x47), kNoEntry, Scan(0x77), Scan(0x97)};
constexpr KeyVariants kEnd{Scan(0x4F), kNoEntry, Scan(0x75), Scan(0x9F)};
constexpr KeyVariants kIns{Scan(0x52), kNoEntry, Scan(0x92), Scan(0xA2)};
constexpr KeyVariants kDel{Scan(0x53), kNoEntry, Scan(0x93), Scan(0xA3)};
constexpr KeyVariants kPgUp{Scan(0x49), kNoEntry, Scan(0x84), Scan(0x99)};
constexpr KeyVariants kPgDn{Scan(0x51), kNoEntry, Scan(0x76), Scan(0xA1)};
constexpr KeyVariants kCentre{Scan(0x4C), kNoEntry, Scan(0x8F), kNoEntry};
constexpr KeyVariants kShiftTab{Scan(0x0F)};
constexpr KeyVariants kKeypadEnter{Char(kEnter)};

// F1 to F10 have four runs of scan codes; F11 and F12 came later and lie elsewhere.
constexpr std::uint8_t kF1Scan = 0x3B;
constexpr std::uint8_t kShiftF1Scan = 0x54;
constexpr std::uint8_t kCtrlF1Scan = 0x5E;
constexpr std::uint8_t kAltF1Scan = 0x68;

constexpr KeyVariants FunctionKey(int number) {
  const int offset = number - 1;
  return {Scan(static_cast<std::uint8_t>(kF1Scan + offset)),
          Scan(static_cast<std::uint8_t>(kShiftF1Scan + offset)),
          Scan(static_cast<std::uint8_t>(kCtrlF1Scan + offset)),
          Scan(static_cast<std::uint8_t>(kAltF1Scan + offset))};
}
constexpr KeyVariants kF11{Scan(0x85), Scan(0x87), Scan(0x89), Scan(0x8B)};
constexpr KeyVariants kF12{Scan(0x86), Scan(0x88), Scan(0x8A), Scan(0x8C)};

// Keys named by the final byte of CSI 1;m X or SS3 m X.
struct FinalKey {
  char finalByte;
  KeyVariants key;
};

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
  kModifierOmitted = 0,
  kModifierNone = 1,
  kModifierShift = 2,
  kModifierAlt = 3,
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

// Scan codes of the letter keys A to Z, and of the top-row keys 1 to 9, 0, minus and equals with
// Alt.
constexpr std::array<std::uint8_t, 26> kLetterScans{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
constexpr std::uint8_t kAltOneScan = 0x78;
constexpr std::uint8_t kAltZeroScan = 0x81;
constexpr std::uint8_t kAltMinusScan = 0x82;
constexpr std::uint8_t kAltEqualsScan = 0x83;
constexpr std::uint8_t kAltOScan = kLetterScans['O' - 'A'];

// ESC followed by a character: Alt with that key.
Keystroke AltWith(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') {
    return Scan(kLetterScans[byte - 'a']);
  }
  if (byte >= 'A' && byte <= 'Z') {
    return Scan(kLetterScans[byte - 'A']);
  }
  if (byte >= '1' && byte <= '9') {
    return Scan(static_cast<std::uint8_t>(kAltOneScan + (byte - '1')));
  }
  switch (byte) {
    case '0':
      return Scan(kAltZeroScan);
    case '-':
      return Scan(kAltMinusScan);
    case '=':
      return Scan(kAltEqualsScan);
    default:
      return kNoEntry;
  }
}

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
      return parameters[0];
    default:
      return parameters[0] <= kModifierNone ? parameters[1] : -1;
  }
}

Keystroke DecodeLetter(const KeyVariants* key, std::span<const int> parameters) {
  return key == nullptr ? kNoEntry : WithModifier(*key, LetterModifier(parameters));
}

Keystroke DecodeTilde(std::span<const int> parameters) {
  if (parameters.empty()) {
    return kNoEntry;
  }
  const auto found = std::ranges::find(kTildeKeys, parameters[0], &NumberedKey::number);
  if (found == kTildeKeys.end()) {
    return kNoEntry;
  }
  return WithModifier(found->key, parameters.size() > 1 ? parameters[1] : kModifierNone);
}

Keystroke DecodeCsi(std::uint8_t finalByte, std::span<const int> parameters) {
  if (finalByte == '~') {
    return DecodeTilde(parameters);
  }
  const KeyVariants* key = FindFinal(kCursorFinals, finalByte);
  return DecodeLetter(key != nullptr ? key : FindFinal(kCsiOnlyFinals, finalByte), parameters);
}

Keystroke DecodeSs3(std::uint8_t finalByte, std::span<const int> parameters) {
  const KeyVariants* key = FindFinal(kCursorFinals, finalByte);
  return DecodeLetter(key != nullptr ? key : FindFinal(kSs3OnlyFinals, finalByte), parameters);
}

Keystroke DecodeLinuxFunction(std::uint8_t finalByte, std::span<const int> parameters) {
  const KeyVariants* key = FindFinal(kLinuxFunctionFinals, finalByte);
  return key == nullptr || !parameters.empty() ? kNoEntry : key->plain;
}

// UTF-8: lead byte patterns, the shortest form of each length, and the limits of Unicode.
struct Utf8Lead {
  std::uint8_t mask;
  std::uint8_t pattern;
  int length;
  char32_t smallest;
};
constexpr std::array kUtf8Leads{
    Utf8Lead{0xE0, 0xC0, 2, 0x80},
    Utf8Lead{0xF0, 0xE0, 3, 0x800},
    Utf8Lead{0xF8, 0xF0, 4, 0x10000},
};
constexpr std::uint8_t kContinuationMask = 0xC0;
constexpr std::uint8_t kContinuationPattern = 0x80;
constexpr std::uint8_t kContinuationBits = 0x3F;
constexpr int kContinuationShift = 6;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool ValidCodePoint(char32_t codePoint, int length) {
  const auto lead = std::ranges::find(kUtf8Leads, length, &Utf8Lead::length);
  return codePoint >= lead->smallest && codePoint <= kLastCodePoint &&
         (codePoint < kFirstSurrogate || codePoint > kLastSurrogate);
}

}  // namespace

void KeyDecoder::Push(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      PushGround(byte);
      break;
    case State::kEscape:
      PushEscape(byte);
      break;
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxFunction:
      PushSequence(byte);
      break;
    case State::kUtf8:
      PushUtf8(byte);
      break;
  }
}

void KeyDecoder::Expire() {
  switch (state_) {
    case State::kGround:
    case State::kUtf8:  // a cut-off character is dropped
      break;
    case State::kEscape:
      Emit(Char(kEsc));
      break;
    case State::kSs3:
      // ESC O alone is Alt+O.
      Emit(SequenceEmpty() ? Scan(kAltOScan) : kNoEntry);
      break;
    case State::kCsi:  // ESC [ alone is Alt+[, which has no code
    case State::kLinuxFunction:
      Emit(kNoEntry);
      break;
  }
  state_ = State::kGround;
}

bool KeyDecoder::Waiting() const {
  return state_ != State::kGround;
}

std::optional<Keystroke> KeyDecoder::Next() {
  if (ready_.empty()) {
    return std::nullopt;
  }
  const Keystroke key = ready_.front();
  ready_.pop_front();
  return key;
}

void KeyDecoder::PushGround(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == kNul) {
    Emit(kNoEntry);
  } else if (byte == kDelete) {
    Emit(Char(kBackspace));
  } else if (byte < kContinuationPattern) {
    Emit(Char(byte));
  } else {
    StartUtf8(byte);
  }
}

void KeyDecoder::PushEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    parameters_ = {};
    return;
  }
  // ESC and any other byte is Alt with that key; a UTF-8 character's remaining bytes are then
  // stray and dropped.
  state_ = State::kGround;
  Emit(AltWith(byte));
}

void KeyDecoder::PushSequence(std::uint8_t byte) {
  if (byte < kFirstIntermediate || byte > kLastFinal) {
    // No terminal puts this inside a sequence: what came so far was a key of its own.
    Expire();
    Push(byte);
  } else if (byte == '[' && state_ == State::kCsi && SequenceEmpty()) {
    state_ = State::kLinuxFunction;
  } else if (byte >= kFirstFinal) {
    FinishSequence(byte);
  } else {
    AddParameterByte(byte);
  }
}

void KeyDecoder::AddParameterByte(std::uint8_t byte) {
  Parameters& p = parameters_;
  if (byte < kFirstParameter || (byte >= kFirstPrivateMarker && byte != ';')) {
    p.unusable = true;
    return;
  }
  if (p.count == 0) {
    p.count = 1;
  }
  if (byte == ';') {
    if (p.count == static_cast<int>(p.values.size())) {
      p.unusable = true;
    } else {
      ++p.count;
    }
    return;
  }
  int& value = p.values[p.count - 1];
  value = std::min(value * kDecimalBase + (byte - '0'), kParameterLimit);
}

void KeyDecoder::FinishSequence(std::uint8_t finalByte) {
  Keystroke key = kNoEntry;
  if (!parameters_.unusable) {
    const std::span<const int> parameters(parameters_.values.data(), parameters_.count);
    switch (state_) {
      case State::kCsi:
        key = DecodeCsi(finalByte, parameters);
        break;
      case State::kSs3:
        key = DecodeSs3(finalByte, parameters);
        break;
      default:
        key = DecodeLinuxFunction(finalByte, parameters);
        break;
    }
  }
  state_ = State::kGround;
  Emit(key);
}

bool KeyDecoder::SequenceEmpty() const {
  return parameters_.count == 0 && !parameters_.unusable;
}

void KeyDecoder::StartUtf8(std::uint8_t lead) {
  const auto found = std::ranges::find_if(
      kUtf8Leads, [lead](const Utf8Lead& l) { return (lead & l.mask) == l.pattern; });
  if (found == kUtf8Leads.end()) {
    return;  // a stray continuation byte or an impossible lead: dropped
  }
  codePoint_ = lead & static_cast<std::uint8_t>(~found->mask);
  utf8Length_ = found->length;
  utf8Missing_ = found->length - 1;
  state_ = State::kUtf8;
}

void KeyDecoder::PushUtf8(std::uint8_t byte) {
  if ((byte & kContinuationMask) != kContinuationPattern) {
    // The character was cut short: drop it and take this byte afresh.
    state_ = State::kGround;
    PushGround(byte);
    return;
  }
  codePoint_ = codePoint_ << kContinuationShift | (byte & kContinuationBits);
  if (--utf8Missing_ > 0) {
    return;
  }
  state_ = State::kGround;
  if (ValidCodePoint(codePoint_, utf8Length_)) {
    if (const auto code = Cp437FromCodePoint(codePoint_)) {
      Emit(Char(*code));
    }
  }
}

void KeyDecoder::Emit(Keystroke key) {
  ready_.push_back(key);
}

}  // namespace gj
