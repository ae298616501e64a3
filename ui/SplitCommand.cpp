#include "SplitCommand.h"

#include "SplitRun.h"

// The Options dialog comes with the dialogs; until then the command splits at once.
void HOSTCALL runSplitCommand(void*) { runSplit(); }
