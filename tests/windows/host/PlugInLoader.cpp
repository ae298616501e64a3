#include "PlugInLoader.h"

#include "HostCore.h"
#include "HostDialogs.h"
#include "HostDocuments.h"
#include "HostSupport.h"
#include "HostView.h"

#include <windows.h>

namespace {

struct ExtensionRec {
    int unused;
};
ExtensionRec plugInExtension;

// Tables that the plug-in imports but never calls.
struct UncalledTable {};
const UncalledTable cosTable{}, pdfEditWriteTable{}, pdfEditReadTable{}, pdSysFontTable{}, pagePDEContentTable{},
    pdsWriteTable{}, pdsReadTable{}, asExtraTable{}, pdMetadataTable{};

struct NamedTable {
    const char* name;
    const void* table;
};

std::vector<NamedTable> namedTables()
{
    return {
        {"AcroSupport", hostAcroSupportTable()},
        {"Cos", &cosTable},
        {"PDModel", hostPDModelTable()},
        {"PDFEditWrite", &pdfEditWriteTable},
        {"PDFEditRead", &pdfEditReadTable},
        {"PDSysFont", &pdSysFontTable},
        {"PagePDEContent", &pagePDEContentTable},
        {"AcroView", hostAcroViewTable()},
        {"PDSWrite", &pdsWriteTable},
        {"PDSRead", &pdsReadTable},
        {"Win", hostWinTable()},
        {"ASExtra", &asExtraTable},
        {"AcroViewSweetPea", hostSweetPeaTable()},
        {"PDMetadata", &pdMetadataTable},
    };
}

const ASVersion offeredVersion = 0x50001;

}  // namespace

ASExtension hostExtensionId() { return reinterpret_cast<ASExtension>(&plugInExtension); }

void offerHostTables()
{
    for (const NamedTable& table : namedTables())
        offerHostTable(table.name, offeredVersion, table.table);
}

std::vector<std::string> hostTableNames()
{
    std::vector<std::string> names;
    for (const NamedTable& table : namedTables())
        names.push_back(table.name);
    return names;
}

LoadedLibrary loadPlugInLibrary(const std::string& path)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        return {nullptr, nullptr, "LoadLibraryA failed with error " + std::to_string(GetLastError())};
    auto main = reinterpret_cast<PIMainProc>(reinterpret_cast<void*>(GetProcAddress(module, "PlugInMain")));
    if (main == nullptr)
        return {module, nullptr, "no export named PlugInMain"};
    return {module, main, ""};
}

ASBool runHandshakeCallback(ASCallback callback)
{
    return reinterpret_cast<PIHandshakeProc>(callbackProcedure(callback))();
}

ASBool runDescribeCallback(ASCallback callback, ASVersion version, HandshakeRecord* record)
{
    return reinterpret_cast<PIDescribeProc>(callbackProcedure(callback))(version, record);
}
