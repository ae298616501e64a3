// The plug-in linked into a test keeps its process-wide state from test to
// test; each test starts from the state loading leaves.
#pragma once

#include "host/Commands.h"
#include "host/HostTables.h"

inline void resetPlugInState()
{
    moduleHandle = nullptr;
    extensionId = nullptr;
    coreTable = nullptr;
    hostTables = HostTables{};
    toolButton = nullptr;
}
