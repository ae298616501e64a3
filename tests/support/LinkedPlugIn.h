// The plug-in linked into a test, connected to the stand-in viewer through the
// real handshake, as the viewer connects a loaded one.
#pragma once

#include "host/Handshake.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/tables/ViewerTables.h"

inline void connectLinkedPlugIn()
{
    static bool attached = false;
    if (attached)
        return;
    offerViewerTables();
    attached = attachPlugIn(PlugInMain, nullptr, "Tobrinel") != nullptr;
}
