#pragma once
// The routines that every prompt and notice shares.

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "numeric/number_text.h"
#include "numeric/real6.h"

namespace gj {

bool InRange(std::int16_t low, std::int16_t value, std::int16_t high);
void Beep(Console& console);
void BeepUnless(Console& console, bool ok);
// The bell, then the " CR:" pause.
void ErrorPause(Console& console);
// "> NO DATA YET" or "> NO SOLUTION" with the pause, or nothing when both flags hold.
void ShowStateNotice(Console& console, bool dataPresent, bool solved);
// A notice line (its text as given, beginning "> "), its line end, then ErrorPause.
void ShowNotice(Console& console, std::string_view text);

// The value prompt pattern: write the prompt, read one number per line straight into the
// target, repeat with the bell until the answer is accepted (or the input has ended).
template <typename WritePrompt>
void PromptInteger(Console& console, WritePrompt writePrompt, std::int16_t& value, std::int16_t low,
                   std::int16_t high) {
  bool ok = false;
  do {
    writePrompt();
    console.Flush();
    ReadIntegerLine(console.Input(), value, ok);
    ok = ok && InRange(low, value, high);
    BeepUnless(console, ok);
  } while (!ok && !console.Ended());
}

template <typename WritePrompt>
void PromptReal(Console& console, WritePrompt writePrompt, Real6& value) {
  bool ok = false;
  do {
    writePrompt();
    console.Flush();
    ReadRealLine(console.Input(), value, ok);
    BeepUnless(console, ok);
  } while (!ok && !console.Ended());
}

}  // namespace gj
