// The split command: the Options dialog, shown again after every split until
// the user leaves it another way.
#pragma once

#include "host/boundary/HostInterface.h"

#include <cstdint>

// Opened by the "WebSite" button; set by the build.
extern const char webSiteAddress[];

// Run by the tool button and the "Extensions" item as their execute procedure:
// it gets the client data (0) and gives the viewer nothing back.
void HOSTCALL runSplitCommand(void* clientData);
