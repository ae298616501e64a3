// Temporary files of the saves in progress or held for the run's end. Every
// signal that would end the program removes them first, so an interrupted
// save leaves nothing behind; an end that no handler sees (SIGKILL, the
// kernel out of memory) leaves them under names that tell them ours, with the
// process's id, and the next run over their folder removes them
// (Leftovers.h).
#pragma once

#include <string>

// Installs the handlers for every signal whose default action ends the
// program and that is still at that default (one the caller ignores stays
// ignored). A file grown past the size limit stays an ordinary write error
// (EFBIG) instead of the end of the program; SIGXFSZ sent by another process
// ends it as the others do.
void handleSaveSignals();

// The name of a file of ours beside `name`, of the given kind: ".NAME.tobrinel-PID-KIND",
// PID this process's id, or the one given.
std::string ownFileName(const std::string& name, const std::string& kind);
std::string ownFileName(const std::string& name, const std::string& kind, const std::string& process);

// Creates a new file in the folder (a descriptor that stays open as long as
// the file is pending) named ownFileName(name, six random letters), recorded
// before any signal can come between; gives the descriptor, and the name made
// in `made`, or -1 with errno set. Being in the folder by descriptor, the
// file is removed or renamed where it is, even after the folder was moved.
int makePendingFile(int folder, const std::string& name, std::string& made);

// The file was renamed into place or removed: a signal no longer touches it.
void forgetPendingFile(int folder, const std::string& made);

// Removes the file and forgets it; one that cannot be removed (a folder made
// read-only meanwhile) is remembered by its path beside `target`, to be named.
void removePendingFile(int folder, const std::string& made, const std::string& target);
// "" when every file could be removed; else, for the end of a note, "; left
// behind, as they could not be removed: PATH, PATH". Forgets them.
std::string takeUnremovedFiles();

// From now on (true) or no longer (false), a signal that would end the
// program waits: while a run's files land, an end may come only before they
// do or once they have all landed, the earlier files put back or let go.
void deferEndingSignals(bool defer);

// Removes them all, for an end that leaves no destructor to do it. Safe in a
// signal handler.
void removePendingFiles();
