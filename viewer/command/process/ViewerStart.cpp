/*
 * Sets up the viewer in order: the signal and out-of-memory handlers already stand, and the
 * tables, tool bar and menus exist, before plug-ins load.
 */
#include "viewer/command/process/ViewerStart.h"

#include "viewer/command/process/UncaughtOutOfMemory.h"
#include "viewer/pdf/write/PendingFiles.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/PlugInLoader.h"
#include "viewer/tables/ToolBar.h"
#include "viewer/tables/ViewerTables.h"

void startViewer()
{
    handleSaveSignals();
    handleUncaughtOutOfMemory();
    offerViewerTables();
    resetToolBarToDefault();
    resetMenubarToDefault();
    loadPlugInFolder(plugInFolderBesideProgram());
    initialisePlugIns();
}
