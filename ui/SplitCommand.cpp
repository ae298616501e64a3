#include "SplitCommand.h"

#include "SizeTableFile.h"
#include "SplitRun.h"

// The Options dialog comes with the dialogs; until then the command reads the
// size table and splits at once.
void HOSTCALL runSplitCommand(void*)
{
    readSizeTableFile();
    runSplit();
}
