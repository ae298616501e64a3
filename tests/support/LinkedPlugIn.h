// The plug-in linked into a test, connected to the stand-in viewer through the
// real handshake, as the viewer connects a loaded one.
#pragma once

#include "Handshake.h"
#include "PlugInLoader.h"
#include "ViewerTables.h"

inline void connectLinkedPlugIn()
{
    static bool attached = false;
    if (attached)
        return;
    offerViewerTables();
    attached = attachPlugIn(PlugInMain, nullptr, "Tobrinel") != nullptr;
}
