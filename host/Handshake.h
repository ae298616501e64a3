// The plug-in's way in: the one exported entry (of the boundary's PIMainProc
// shape), the setup procedure it hands back, and the handshake callback that
// names the plug-in and its life-cycle callbacks.
#pragma once

#include "host/HostTables.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT   // the linker version script decides what is exported
#endif

extern "C" {

// Keeps the module handle, answers the handshake version (0x20000, or an older
// offer unchanged) and hands back setupHostInterface. Always true.
PLUGIN_EXPORT ASBool HOSTCALL PlugInMain(ASVersion requestedVersion, ASVersion* acceptedVersion,
                                         PISetupProc* setupProcedure, EntryRecord* entryRecord);
}

// Keeps the extension identifier and the "Core" table, imports the host tables
// and leaves describePlugIn in the record; false on a wrong version or when a
// mandatory table is not offered.
ASBool HOSTCALL setupHostInterface(ASVersion version, SetupRecord* record);

// Names the plug-in and hands over its four callbacks; false, with the record
// untouched, on a wrong version.
ASBool HOSTCALL describePlugIn(ASVersion version, HandshakeRecord* record);

// The plug-in exports no tables and has nothing to import, replace or register.
ASBool HOSTCALL onExportTables(void);
ASBool HOSTCALL onImportReplaceRegister(void);

// The atom of plugInName.
ASAtom plugInNameAtom();

// A callback the viewer may call: the procedure wrapped with extensionId.
template <class Procedure>
ASCallback newCallback(Procedure procedure)
{
    return core()->ASCallbackCreate(extensionId, reinterpret_cast<void*>(procedure));
}
