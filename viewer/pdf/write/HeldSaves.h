// Saves that take their targets' places together: while held, each save
// leaves its complete file beside its target, and the caller puts them all in
// place once everything that belongs with them is done, or drops them all.
// The files stay pending (PendingFiles.h) until then.
#pragma once

#include <string>

// From now on (true) or no longer (false), saves are held.
void holdSaves(bool hold);
bool savesHeld();

// Takes over a complete, closed file that is to replace `target`.
void holdSave(const std::string& file, const std::string& target);

// Renames every held file over its target, in the order saved (of two saves
// to one target, the later stays); on the first failure drops the rest and
// gives "Cannot save TARGET: REASON". Gives "" when all are in place. Throws
// nothing but std::bad_alloc.
std::string putHeldSavesInPlace();

// Removes every held file; the targets stay as they are.
void dropHeldSaves();
