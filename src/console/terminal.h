#pragma once
// The terminal's raw mode: the one place that enters it, and the restore that every way out of
// the program goes through.

namespace gj {

// Saves the terminal's settings and enters raw mode; false when the settings cannot be had.
bool EnterRawMode(int fd);
// Puts the saved settings back; nothing when raw mode is not on. Async-signal-safe.
void RestoreTerminal();
// True while the raw settings are on. Async-signal-safe.
bool RawModeOn();

}  // namespace gj
