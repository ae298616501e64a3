/*
 * Keeps the former modes of one terminal in static storage and puts them back on request or at an
 * ending signal, both through restore. A changedFd of -1 means there is nothing to put back.
 */
#include "viewer/command/terminal/TerminalRestore.h"

#include "viewer/command/process/EndingSignals.h"

#include <csignal>
#include <unistd.h>

namespace {

// Plain storage, read in a signal handler.
termios savedModes;
volatile sig_atomic_t changedFd = -1;
volatile sig_atomic_t cursorWasHidden = 0;

void restore()
{
    int fd = changedFd;
    if (fd < 0)
        return;
    // Cleared before the work, so that a later call finds nothing left to do.
    changedFd = -1;
    if (cursorWasHidden) {
        const char showCursor[] = "\033[?25h\r\n";
        ssize_t written = write(fd, showCursor, sizeof showCursor - 1);
        (void)written;
    }
    tcsetattr(fd, TCSANOW, &savedModes);
}

}  // namespace

void terminalModesChanged(int fd, const termios& saved, bool cursorHidden)
{
    static bool handled = false;
    if (!handled) {
        atEndingSignal(restore);
        handled = true;
    }
    // A handler that finds -1 leaves the terminal alone, so changedFd is set again only after the
    // modes that go with it.
    changedFd = -1;
    savedModes = saved;
    cursorWasHidden = cursorHidden ? 1 : 0;
    changedFd = fd;
}

void restoreTerminalModes() { restore(); }
