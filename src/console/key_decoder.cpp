#include "console/key_decoder.h"

#include <algorithm>
#include <span>

#include "bytes/control_bytes.h"
#include "bytes/cp437.h"
#include "console/key_sequences.h"

namespace gj {
namespace {

// Byte classes of CSI and SS3 sequences.
constexpr std::uint8_t kFirstIntermediate = 0x20;
constexpr std::uint8_t kFirstParameter = 0x30;
constexpr std::uint8_t kFirstPrivateMarker = 0x3A;  // ':' and '<' to '?'; ';' separates
constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;
// Larger parameter values name no key; clamping keeps the arithmetic in range.
constexpr int kParameterLimit = 9999;
constexpr int kDecimalBase = 10;
constexpr std::uint8_t kFirstNonAscii = 0x80;

}  // namespace

bool KeyDecoder::Push(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      return PushGround(byte);
    case State::kEscape:
      return PushEscape(byte);
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxFunction:
      return PushSequence(byte);
    case State::kUtf8:
      return PushUtf8(byte);
  }
  return false;
}

void KeyDecoder::Expire() {
  switch (state_) {
    case State::kGround:
    case State::kUtf8:  // a cut-off character is dropped
      break;
    case State::kEscape:
      EmitEscaped(CharKey(kEscape));
      break;
    case State::kSs3:
      // ESC O alone is Alt+O.
      EmitEscaped(SequenceEmpty() ? AltWith('O') : kNoEntry);
      break;
    case State::kCsi:  // ESC [ alone is Alt+[, which has no code
    case State::kLinuxFunction:
      EmitEscaped(kNoEntry);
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

// The only place where a partial sequence begins: every other state that takes a byte afresh
// passes it here.
bool KeyDecoder::PushGround(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == kNul) {
    Emit(kNoEntry);
  } else if (byte == kDelete) {
    Emit(CharKey(kBackspace));
  } else if (byte < kFirstNonAscii) {
    Emit(CharKey(byte));
  } else if (utf8_.Start(byte)) {
    state_ = State::kUtf8;
  }
  return Waiting();
}

bool KeyDecoder::PushEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    parameters_ = {};
    return false;
  }
  if (byte == kEscape && !altPrefix_) {
    altPrefix_ = true;
    return false;
  }
  state_ = State::kGround;
  if (altPrefix_) {
    // ESC ESC without a sequence after it is Alt+Esc; the byte after it is a key of its own.
    EmitEscaped(CharKey(kEscape));
    return PushGround(byte);
  }
  // ESC and any other byte is Alt with that key; a UTF-8 character's remaining bytes are then
  // stray and dropped.
  Emit(AltWith(byte));
  return false;
}

bool KeyDecoder::PushSequence(std::uint8_t byte) {
  if (byte < kFirstIntermediate || byte > kLastFinal) {
    // No terminal puts this inside a sequence: what came so far was a key of its own.
    Expire();
    return Push(byte);
  }
  if (byte == '[' && state_ == State::kCsi && SequenceEmpty()) {
    state_ = State::kLinuxFunction;
  } else if (byte >= kFirstFinal) {
    FinishSequence(byte);
  } else {
    AddParameterByte(byte);
  }
  return false;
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
  EmitEscaped(key);
}

bool KeyDecoder::SequenceEmpty() const {
  return parameters_.count == 0 && !parameters_.unusable;
}

bool KeyDecoder::PushUtf8(std::uint8_t byte) {
  if (!Utf8Decoder::IsContinuation(byte)) {
    // The character was cut short: drop it and take this byte afresh.
    state_ = State::kGround;
    return PushGround(byte);
  }
  if (!utf8_.Continue(byte)) return false;
  state_ = State::kGround;
  if (const auto codePoint = utf8_.CodePoint()) {
    if (const auto code = Cp437FromCodePoint(*codePoint)) Emit(CharKey(*code));
  }
  return false;
}

void KeyDecoder::Emit(Keystroke key) {
  ready_.push_back(key);
}

void KeyDecoder::EmitEscaped(Keystroke key) {
  Emit(altPrefix_ ? AltOf(key) : key);
  altPrefix_ = false;
}

}  // namespace gj
