// The stand-in viewer's plug-ins: every *.api of a folder is loaded, entered
// and described as the viewer does it, then initialised; at exit each is
// unloaded, the newest first.
#pragma once

#include "host/boundary/HostInterface.h"

#include <deque>
#include <string>

// What the viewer hands a plug-in as its extension identifier: the address of this.
struct ASExtensionRec {
    std::string name;
};

struct PlugIn {
    ASExtensionRec extension;
    HostModule module;           // from LoadLibraryA; null for a plug-in linked into the program
    HandshakeRecord handshake;   // as the plug-in's handshake callback filled it
    bool initialised;            // its init callback gave true
};

// Where the viewer looks for plug-ins: the Plug_ins folder beside the
// program's real path.
std::string plugInFolderBesideProgram();

// Loads each *.api of the folder, in name order, and goes through the handshake
// with it; one that fails is freed again and named in a note. Gives how many
// plug-ins are loaded now.
int loadPlugInFolder(const std::string& folder);

// The handshake with an entry that is already in memory: PlugInMain, the setup
// procedure it hands back, then the handshake callback. Null, with nothing
// kept, when the plug-in refuses a step. Tests attach the linked-in plug-in so.
PlugIn* attachPlugIn(PIMainProc entry, HostModule module, const std::string& name);

// The export callbacks of every plug-in, then the import callbacks, then the
// init callbacks, each round in load order.
void initialisePlugIns();

// The unload callback of each plug-in, the newest first, each followed by
// freeing its module; afterwards no plug-in is loaded.
void unloadPlugIns();

const std::deque<PlugIn>& loadedPlugIns();
