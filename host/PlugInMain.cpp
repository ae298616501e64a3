#include "Handshake.h"

#include "Commands.h"

const ASVersion versionLadder[versionLadderSize] = {
    0x20001, 0x20002, 0x20003, 0x40000, 0x40005, 0x50000, 0x50001,
};

const ImportStep importSteps[hostTableCount] = {
    {acroSupportTable, "AcroSupport", 0x50000, true},
    {cosTable, "Cos", 0x50000, true},
    {pdModelTable, "PDModel", 0x50000, true},
    {pdfEditWriteTable, "PDFEditWrite", 0x50000, true},
    {pdfEditReadTable, "PDFEditRead", 0x50000, true},
    {pdSysFontTable, "PDSysFont", 0x40000, true},
    {pagePDEContentTable, "PagePDEContent", 0x40000, true},
    {acroViewTable, "AcroView", 0x50000, true},
    {pdsWriteTable, "PDSWrite", 0x50000, true},
    {pdsReadTable, "PDSRead", 0x50000, true},
    {winTable, "Win", 0x50000, true},
    {asExtraTable, "ASExtra", 0x50000, false},
    {acroViewSweetPeaTable, "AcroViewSweetPea", 0x50000, false},
    {pdMetadataTable, "PDMetadata", 0x50000, false},
};

namespace {

// Asks for the table at each known version from the newest down to its lowest;
// every answer is recorded, an empty one too.
bool importHostTable(const ImportStep& step)
{
    HostTableEntry& entry = hostTables.entries[step.table];
    for (int i = newestVersionIndex; i >= 0 && versionLadder[i] >= step.lowestVersion; --i) {
        entry.table = core()->ASExtensionMgrGetHFT(core()->ASAtomFromString(step.name), versionLadder[i]);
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
    if (version != HandshakeVersion || record->version != HandshakeVersion)
        return 0;
    extensionId = record->extensionId;
    coreTable = record->coreTable;
    for (const ImportStep& step : importSteps) {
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
