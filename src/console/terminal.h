#pragma once
// The terminal's raw mode: the one place that enters it, the restore that every way out of the
// program goes through, and the release and retake around a stop. The settings are only ever set
// while the program's process group has the terminal in the foreground, so a program in the
// background never changes what the shell or another job uses.

namespace gj {

// Saves the terminal's settings and enters raw mode; false when the settings cannot be had. A
// program started in the background enters raw mode when it is continued in the foreground.
bool EnterRawMode(int fd);
// Puts the saved settings back, for good: a later continue does not take the terminal again.
// Nothing when raw mode is not on. Async-signal-safe.
void RestoreTerminal();

// Before a stop: puts the saved settings back, until RetakeTerminal. Async-signal-safe.
void ReleaseTerminal();
// After a continue, in the foreground: saves the settings the terminal has now as the ones to
// restore (unless they are still the raw ones, untouched meanwhile), enters raw mode again and
// returns true. In the background it leaves the terminal alone and returns false; so it does
// after RestoreTerminal. Async-signal-safe.
bool RetakeTerminal();

// Async-signal-safe queries: the raw settings are on; no other process group has the terminal in
// its foreground (a terminal that is not the controlling one counts as the program's own).
bool RawModeOn();
bool TerminalInForeground();
// The program's own process group is the terminal's foreground group (false for a terminal that
// is not the controlling one). Async-signal-safe.
bool OwnGroupInForeground();

}  // namespace gj
