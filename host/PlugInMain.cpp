/*
 * Carries the plug-in through the viewer's handshake, each stage handing over the callback for the
 * next. PlugInMain gives out setupHostInterface, which records the identifiers, imports the tables
 * and gives out describePlugIn, which in turn hands over the life-cycle callbacks. The stages
 * share the globals of HostTables, and onInit relies on the tables imported here.
 */
#include "host/Handshake.h"

#include "host/Commands.h"

namespace {

// The table versions the plug-in knows, oldest first; every lookup starts at the newest.
const int versionLadderSize = 7;
// Must stay in ascending order, since importHostTable stops at the first version below a table's
// lowest.
const ASVersion versionLadder[versionLadderSize] = {
    0x20001, 0x20002, 0x20003, 0x40000, 0x40005, 0x50000, 0x50001,
};
const int newestVersionIndex = versionLadderSize - 1;

// One row of the import: the tables in the order they are looked up.
struct ImportStep {
    HostTableIndex table;
    ASVersion lowestVersion;
    bool mandatory;
};

// Each row names its table, so rows may change places. A row left out would be zero-filled and
// look up AcroSupport again, as optional.
const ImportStep importSteps[hostTableCount] = {
    {acroSupportTable, 0x50000, true},
    {cosTable, 0x50000, true},
    {pdModelTable, 0x50000, true},
    {pdfEditWriteTable, 0x50000, true},
    {pdfEditReadTable, 0x50000, true},
    {pdSysFontTable, 0x40000, true},
    {pagePDEContentTable, 0x40000, true},
    {acroViewTable, 0x50000, true},
    {pdsWriteTable, 0x50000, true},
    {pdsReadTable, 0x50000, true},
    {winTable, 0x50000, true},
    {asExtraTable, 0x50000, false},
    {acroViewSweetPeaTable, 0x50000, false},
    {pdMetadataTable, 0x50000, false},
};

// Asks for the table at each known version from the newest down to its lowest;
// every answer is recorded, an empty one too.
bool importHostTable(const ImportStep& step)
{
    HostTableEntry& entry = hostTables.entries[step.table];
    // With a lowest version of 0x50000 this tries 0x50001, then 0x50000, and stops at 0x40005;
    // with 0x40000 it makes up to four tries.
    for (int i = newestVersionIndex; i >= 0 && versionLadder[i] >= step.lowestVersion; --i) {
        entry.table = core()->ASExtensionMgrGetHFT(core()->ASAtomFromString(hostTableNames[step.table]), versionLadder[i]);
        if (entry.table != nullptr) {
            entry.version = versionLadder[i];
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" PLUGIN_EXPORT ASBool HOSTCALL PlugInMain(ASVersion requestedVersion, ASVersion* acceptedVersion,
                                                    PISetupProc* setupProcedure, EntryRecord* entryRecord)
{
    moduleHandle = entryRecord->moduleHandle;
    *acceptedVersion = requestedVersion >= HandshakeVersion ? HandshakeVersion : requestedVersion;
    *setupProcedure = setupHostInterface;
    return 1;
}

ASBool HOSTCALL setupHostInterface(ASVersion version, SetupRecord* record)
{
    // Only the exact version passes, so an older one that PlugInMain echoed is refused here.
    if (version != HandshakeVersion || record->version != HandshakeVersion)
        return 0;
    // These two come before the loop and newCallback, which reach the viewer through core() and
    // extensionId.
    extensionId = record->extensionId;
    coreTable = record->coreTable;
    for (const ImportStep& step : importSteps) {
        // The import runs first in the condition, so optional tables are tried too; one not
        // offered keeps a null pointer and version 0.
        if (!importHostTable(step) && step.mandatory)
            return 0;
    }
    record->handshakeCallback = newCallback(describePlugIn);
    return 1;
}

ASBool HOSTCALL describePlugIn(ASVersion version, HandshakeRecord* record)
{
    if (version != HandshakeVersion)
        return 0;
    record->appName = plugInNameAtom();
    record->exportTables = newCallback(onExportTables);
    record->importReplaceRegister = newCallback(onImportReplaceRegister);
    record->init = newCallback(onInit);
    record->unload = newCallback(onUnload);
    return 1;
}

ASBool HOSTCALL onExportTables(void) { return 1; }

ASBool HOSTCALL onImportReplaceRegister(void) { return 1; }

ASAtom plugInNameAtom() { return core()->ASAtomFromString(plugInName); }
