#include "viewer/dialogs/PlugInReference.h"

namespace {

ADMPluginRec plugIn = {nullptr};

}  // namespace

ADMPluginRef HOSTCALL plugInReference() { return &plugIn; }

void HOSTCALL plugInResourceAccess(ADMPluginRef plugin, ADMResourceAccess* access)
{
    if (plugin == &plugIn && access != nullptr)
        *access = plugIn.resourceAccess;
}

void HOSTCALL setPlugInResourceAccess(ADMPluginRef plugin, ADMResourceAccess access)
{
    if (plugin == &plugIn)
        plugIn.resourceAccess = access;
}

ADMResourceAccess resourceAccessOf(ADMPluginRef plugin) { return plugin == &plugIn ? plugIn.resourceAccess : nullptr; }
