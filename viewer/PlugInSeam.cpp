/*
 * Points the plug-in's host tables at this viewer and runs the split without a dialog, carrying
 * the result in lastResult because the command procedure returns nothing.
 */
#include "PlugInSeam.h"

#include "AcroSupport.h"
#include "AcroView.h"
#include "Core.h"
#include "Documents.h"
#include "HostErrors.h"
#include "HostTables.h"
#include "SizeTableFile.h"
#include "SplitRun.h"

namespace {

int16_t lastResult;

void runSplitCommand(void*)
{
    readSizeTableFile();
    lastResult = runSplit();
}

}  // namespace

void connectPlugIn()
{
    coreTable = viewerCoreTable();
    hostTables.entries[acroSupportTable] = {viewerAcroSupportTable(), 0x50001};
    hostTables.entries[pdModelTable] = {viewerPDModelTable(), 0x50001};
    hostTables.entries[acroViewTable] = {viewerAcroViewTable(), 0x50001};
}

bool splitActiveDocument(bool keep)
{
    keepBookmarks = keep ? 1 : 0;
    // Set beforehand, so that a command that ends early cannot leave an earlier run's splitDone to
    // be read.
    lastResult = splitStopped;
    return runViewerCommand(runSplitCommand, nullptr) && lastResult == splitDone;
}
