// Temporary files of the save in progress. SIGINT, SIGTERM and SIGHUP remove
// them before the program ends, so an interrupted save leaves nothing behind.
#pragma once

// Installs the handlers; also makes a file grown past the size limit an
// ordinary write error (EFBIG) instead of the end of the program (SIGXFSZ).
void handleSaveSignals();

// mkstemp of the pattern, the new file recorded before any signal can come
// between; gives the descriptor, or -1 with errno set.
int makePendingFile(char* pattern);

// The file was renamed into place or removed: a signal no longer touches it.
void forgetPendingFile(const char* name);

// Removes them all, for an end that leaves no destructor to do it. Safe in a
// signal handler.
void removePendingFiles();
