#pragma once
// The routines that every prompt and notice shares.

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "numeric/real6.h"
#include "numeric/token_read.h"

namespace gj {

// Integers inside prompts and on the menu stand in this width.
inline constexpr std::int16_t kPromptNumberWidth = 2;

// Writes the opening text, the indices in kPromptNumberWidth separated by a comma, then the
// closing text: "A(" 1, 2 ") = " gives "A( 1, 2) = ".
void WriteIndexedPrompt(Console& console, std::string_view opening, int row,
                        std::string_view closing);
void WriteIndexedPrompt(Console& console, std::string_view opening, int row, int column,
                        std::string_view closing);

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
// target (a refused answer stores 0, the value a failed read gives), repeat with the bell until the
// answer is accepted (or the input has ended).
template <typename WritePrompt>
void PromptInteger(Console& console, WritePrompt writePrompt, std::int16_t& value, std::int16_t low,
                   std::int16_t high) {
  bool ok = false;
  do {
    writePrompt();
    console.Flush();
    const std::optional<std::int16_t> read = ReadIntegerLine(console.Input());
    value = read.value_or(0);
    ok = read && InRange(low, value, high);
    BeepUnless(console, ok);
  } while (!ok && !console.Ended());
}

template <typename WritePrompt>
void PromptReal(Console& console, WritePrompt writePrompt, Real6& value) {
  bool ok = false;
  do {
    writePrompt();
    console.Flush();
    const std::optional<Real6> read = ReadRealLine(console.Input());
    value = read.value_or(Real6{});
    ok = read.has_value();
    BeepUnless(console, ok);
  } while (!ok && !console.Ended());
}

}  // namespace gj
