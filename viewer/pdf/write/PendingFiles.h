// Temporary files of the saves in progress or held for the run's end. Every
// signal that would end the program removes them first, so an interrupted
// save leaves nothing behind.
#pragma once

// Installs the handlers for every signal whose default action ends the
// program and that is still at that default (one the caller ignores stays
// ignored). A file grown past the size limit stays an ordinary write error
// (EFBIG) instead of the end of the program; SIGXFSZ sent by another process
// ends it as the others do.
void handleSaveSignals();

// mkstemp of the pattern, the new file recorded before any signal can come
// between; gives the descriptor, or -1 with errno set.
int makePendingFile(char* pattern);

// The file was renamed into place or removed: a signal no longer touches it.
void forgetPendingFile(const char* name);

// Removes them all, for an end that leaves no destructor to do it. Safe in a
// signal handler.
void removePendingFiles();
