/*
 * Builds the table of view calls, joining the alert and document functions here with those of the
 * tool bar and the menus. Alerts go to the front end inside atBoundary, while document calls go
 * straight to the view list, which raises its own host errors.
 */
#include "viewer/tables/AcroView.h"

#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/ToolBar.h"

namespace {

// Showing a note takes memory too; running out raises, as any call may.
void HOSTCALL alertNote(const char* message)
{
    atBoundary([&] { frontEnd().showNote(message != nullptr ? message : ""); });
}

ASBool HOSTCALL alertConfirm(const char* question)
{
    bool confirmed = false;
    // The lambda returns nothing, so the answer leaves through the captured local.
    atBoundary([&] { confirmed = frontEnd().askConfirm(question != nullptr ? question : ""); });
    return confirmed ? 1 : 0;
}

AVDoc HOSTCALL appGetActiveDoc() { return activeDocumentView(); }

PDDoc HOSTCALL docGetPDDoc(AVDoc view)
{
    // A null view gets its own message here; documentOfView refuses any other handle that is not
    // among the open views.
    if (view == nullptr)
        raiseHostError("No document view");
    return documentOfView(view);
}

AcroViewTable makeTable()
{
    // Value initialisation leaves an entry not assigned below null. Assigning by name keeps the
    // table right whatever the order of the fields.
    AcroViewTable table{};
    table.AVAlertNote = alertNote;
    table.AVAlertConfirm = alertConfirm;
    table.AVAppGetActiveDoc = appGetActiveDoc;
    table.AVDocGetPDDoc = docGetPDDoc;
    table.AVAppGetToolBar = appGetToolBar;
    table.AVAppGetMenubar = appGetMenubar;
    table.AVToolBarGetButtonByName = toolBarGetButtonByName;
    table.AVToolButtonNew = toolButtonNew;
    table.AVToolBarAddButton = toolBarAddButton;
    table.AVToolButtonSetExecuteProc = toolButtonSetExecuteProc;
    table.AVToolButtonSetHelpText = toolButtonSetHelpText;
    table.AVToolButtonRemove = toolButtonRemove;
    table.AVMenubarAcquireMenuByName = menubarAcquireMenuByName;
    table.AVMenuRelease = menuRelease;
    table.AVMenuItemNew = menuItemNew;
    table.AVMenuAddMenuItem = menuAddMenuItem;
    table.AVMenuItemSetExecuteProc = menuItemSetExecuteProc;
    table.AVMenuItemSetComputeEnabledProc = menuItemSetComputeEnabledProc;
    return table;
}

const AcroViewTable acroViewTableInstance = makeTable();

}  // namespace

const AcroViewTable* viewerAcroViewTable() { return &acroViewTableInstance; }
