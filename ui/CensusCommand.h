// The "Count page sizes..." command: the size-table file read as the Options
// dialog reads it, then the census of the active document (split/Census.h).
#pragma once

#include "host/boundary/HostInterface.h"

// Reads the size-table file, counts the pages and shows the note. The table
// is left with the classes it listed.
void HOSTCALL runCensusCommand(void* clientData);
