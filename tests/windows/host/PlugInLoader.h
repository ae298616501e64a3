// The viewer's side of the way in: loading the plug-in library, PlugInMain,
// the setup procedure with the host's tables, and the handshake callbacks.
#pragma once

#include "HostInterface.h"

#include <string>
#include <vector>

// The shape of the entry that the viewer looks up by the name "PlugInMain".
typedef ASBool(HOSTCALL* PIMainProc)(ASVersion requestedVersion, ASVersion* acceptedVersion,
                                     PISetupProc* setupProcedure, EntryRecord* entryRecord);

// The identifier that the host gives the plug-in.
ASExtension hostExtensionId();

// Offers all fourteen tables by name at 0x50001; those that no plug-in
// operation calls are empty.
void offerHostTables();
// Their names, in the order in which the plug-in imports them.
std::vector<std::string> hostTableNames();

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
