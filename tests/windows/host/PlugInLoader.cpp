/*
 * Does the viewer's part in bringing a plug-in in: offers the host's tables, loads the library,
 * finds its entry point and turns stored callbacks into typed calls. The tables have to be offered
 * before the setup procedure runs, since that is when the plug-in asks for them.
 */
#include "tests/windows/host/PlugInLoader.h"

#include "tests/windows/host/HostCore.h"
#include "tests/windows/host/HostDialogs.h"
#include "tests/windows/host/HostDocuments.h"
#include "tests/windows/host/HostSupport.h"
#include "tests/windows/host/HostView.h"

#include <windows.h>

namespace {

// Its content is not used; the address of the one instance serves as the plug-in's identifier.
struct ExtensionRec {
    int unused;
};
ExtensionRec plugInExtension;

// Tables that the plug-in imports but never calls.
struct UncalledTable {
    char nothing;
};
// One element per index, so each table without functions still has a non-null address of its own.
const UncalledTable uncalledTables[hostTableCount] = {};

// The host's table of that index in hostTableNames.
const void* offeredTable(int index)
{
    switch (index) {
    case acroSupportTable:
        return hostAcroSupportTable();
    case pdModelTable:
        return hostPDModelTable();
    case acroViewTable:
        return hostAcroViewTable();
    case winTable:
        return hostWinTable();
    case acroViewSweetPeaTable:
        return hostSweetPeaTable();
    default:
        return &uncalledTables[index];
    }
}

const ASVersion offeredVersion = 0x50001;

}  // namespace

ASExtension hostExtensionId() { return reinterpret_cast<ASExtension>(&plugInExtension); }

void offerHostTables()
{
    for (int i = 0; i < hostTableCount; ++i)
        offerHostTable(hostTableNames[i], offeredVersion, offeredTable(i));
}

LoadedLibrary loadPlugInLibrary(const std::string& path)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        return {nullptr, nullptr, "LoadLibraryA failed with error " + std::to_string(GetLastError())};
    // The step through void* avoids a direct cast between unlike function pointer types.
    auto main = reinterpret_cast<PIMainProc>(reinterpret_cast<void*>(GetProcAddress(module, PlugInMainName)));
    // The module handle is returned even without the entry point, so a caller can tell this case
    // from a failed load.
    if (main == nullptr)
        return {module, nullptr, "no export named " PlugInMainName};
    return {module, main, ""};
}

// For callbacks without arguments; the describe callback takes a version and a record and needs
// the function below.
ASBool runHandshakeCallback(ASCallback callback)
{
    return reinterpret_cast<PIHandshakeProc>(callbackProcedure(callback))();
}

ASBool runDescribeCallback(ASCallback callback, ASVersion version, HandshakeRecord* record)
{
    return reinterpret_cast<PIDescribeProc>(callbackProcedure(callback))(version, record);
}
