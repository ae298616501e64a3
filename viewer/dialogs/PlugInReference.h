// The plug-in's reference for the dialog manager, with its resource access:
// the module whose templates the dialog manager looks up for it.
#pragma once

#include "host/boundary/HostInterface.h"

struct ADMPluginRec {
    ADMResourceAccess resourceAccess;   // null until the plug-in sets it: no templates of its own
};

ADMPluginRef HOSTCALL plugInReference();
// Both leave a reference that is not the plug-in's alone.
void HOSTCALL plugInResourceAccess(ADMPluginRef plugin, ADMResourceAccess* access);
void HOSTCALL setPlugInResourceAccess(ADMPluginRef plugin, ADMResourceAccess access);

// Null for a reference that is not the plug-in's.
ADMResourceAccess resourceAccessOf(ADMPluginRef plugin);
