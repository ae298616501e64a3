// A terminal whose modes the command changed (keys unechoed, raw, cursor
// hidden) is put back as it was also when a signal ends the program.
#pragma once

#include <termios.h>

// The terminal `fd` now runs in changed modes; `saved` is how it was.
// `cursorHidden`: the cursor was hidden on it too.
void terminalModesChanged(int fd, const termios& saved, bool cursorHidden);

// Puts it back now, and forgets it.
void restoreTerminalModes();
