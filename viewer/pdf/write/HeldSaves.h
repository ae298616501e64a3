// Saves that take their targets' places together: while held, each save
// leaves its complete file beside its target. Once the run has saved all it
// makes, they land: each earlier file at a target is kept aside under a name
// of ours (PendingFiles.h) and the new file renamed over it; a rename that
// fails puts back what had landed. What landed stays so only once the run is
// whole (its report written after them); otherwise the earlier files go back.
// A journal beside them, written before the first rename, tells the next run
// over their folder how to put back a run that was killed meanwhile
// (Leftovers.h).
#pragma once

#include <string>

// From now on (true) or no longer (false), saves are held.
void holdSaves(bool hold);
bool savesHeld();

// The report that comes after the saves of this run, whose arrival tells the
// next run, after a kill, that the run was whole.
void holdSavesForReport(const std::string& report);

// Takes over a complete, closed file that is to replace `target`: its name
// made in the folder, open as `folder`, which is now the held save's to close;
// `replaces` is the identity (LandingJournal.h) of what stood at the target as
// the save began, checked before it lands, "" for nothing.
void holdSave(int folder, const std::string& file, const std::string& target, const std::string& replaces);
bool anySavesHeld();

// Renames every held file over its target, in the order saved (of two saves
// to one target, the later stays), keeping the earlier files aside; on the
// first failure, or when another file took a target's name since its save
// began, puts back what landed, drops the rest and gives "Cannot save
// TARGET: REASON". Gives "" when all are in place. Throws nothing but
// std::bad_alloc.
std::string landHeldSaves();

// The run is whole: the earlier files kept aside go.
void keepLandedSaves();

// Puts back the earlier files of saves that landed and removes every held
// file; the targets stay, or are again, as they were. Gives "" or, for the
// note, what is left behind (takeUnremovedFiles).
std::string dropHeldSaves();
