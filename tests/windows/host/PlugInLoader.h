// The viewer's side of the way in: loading the plug-in library, PlugInMain,
// the setup procedure with the host's tables, and the handshake callbacks.
#pragma once

#include "host/boundary/BoundaryNames.h"
#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

// The identifier that the host gives the plug-in.
ASExtension hostExtensionId();

// Offers all fourteen tables of hostTableNames at 0x50001; those that no
// plug-in operation calls are empty.
void offerHostTables();

struct LoadedLibrary {
    HostModule module;   // null when LoadLibraryA failed
    PIMainProc main;     // null when there is no export of that name
    std::string problem; // why not, in words
};
LoadedLibrary loadPlugInLibrary(const std::string& path);

// Calls a callback that the handshake handed over (init, unload and the like).
ASBool runHandshakeCallback(ASCallback callback);
// Calls the handshake callback that the setup procedure left in the SetupRecord.
ASBool runDescribeCallback(ASCallback callback, ASVersion version, HandshakeRecord* record);
