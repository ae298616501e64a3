// The split command that the tool button and the "Extensions" item run.
#pragma once

#include "HostInterface.h"

// Handed to the viewer as an execute procedure: it gets the client data (0)
// and gives the viewer nothing back.
void HOSTCALL runSplitCommand(void* clientData);
