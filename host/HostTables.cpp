/*
 * Storage for what PlugInMain and setupHostInterface record; zero until then.
 */
#include "host/HostTables.h"

HostModule moduleHandle;
ASExtension extensionId;
const CoreTable* coreTable;
HostTables hostTables;
