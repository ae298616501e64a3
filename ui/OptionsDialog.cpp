#include "ui/OptionsDialog.h"

#include "host/HostTables.h"
#include "host/Version.h"
#include "resources/ResourceNumbers.h"
#include "split/SplitRun.h"
#include "ui/DialogContext.h"
#include "ui/SizeTableFile.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

const char webSiteAddress[] = TOBRINEL_WEBSITE;
const char dialogTitle[] = "Tobrinel " TOBRINEL_VERSION;

namespace {

// Shows the dialog until the user ends it; gives the item that ended it.
ASInt32 runOptionsDialog();
// Titles the dialog, names its default and cancel items, hands the buttons
// their notify procedures and reads the size-table file.
ASInt32 HOSTCALL optionsDialogInit(ADMDialogRef dialog);
// "Split": ends the dialog and keeps the state of "Keep bookmarks".
void HOSTCALL splitNotify(ADMItemRef item, ADMNotifierRef notifier);
// "WebSite": opens the web page.
void HOSTCALL webSiteNotify(ADMItemRef item, ADMNotifierRef notifier);
// "Setup Page Sizes": opens the size-table file.
void HOSTCALL setupPageSizesNotify(ADMItemRef item, ADMNotifierRef notifier);
// "<----- Re-Load": reads the size-table file again.
void HOSTCALL reloadNotify(ADMItemRef item, ADMNotifierRef notifier);

struct ItemNotify {
    int item;
    ADMItemNotifyProc notify;
};

const ItemNotify optionsItems[] = {
    {SplitItem, splitNotify},
    {WebSiteItem, webSiteNotify},
    {SetupPageSizesItem, setupPageSizesNotify},
    {ReloadItem, reloadNotify},
};

const int sizeTableNoteSize = 256;

// The note on size lines that found the table full, last shown when the
// dialog opened: the dialog comes back after every split, and one full table
// is told once.
char lastCapacityNote[sizeTableNoteSize];

void noteCapacityCutOnce()
{
    char note[sizeTableNoteSize];
    describeCapacityCut(sizeTableReading, note, sizeof note);
    if (std::strcmp(note, lastCapacityNote) == 0)
        return;
    std::memcpy(lastCapacityNote, note, sizeof note);
    if (note[0] != '\0')
        acroView()->AVAlertNote(note);
}

void openWithShell(const char* target) { ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOW); }

// Without the dialog manager there is no dialog to show; say so rather than
// calling through a table the viewer did not give.
bool dialogsReady()
{
    if (!dialogManagerOffered()) {
        acroView()->AVAlertNote("The dialog manager is not available!");
        return false;
    }
    return true;
}

void showOptionsDialog(void* endedBy)
{
    *static_cast<ASInt32*>(endedBy) = admDialogSuite->Modal(dialogPluginRef, plugInName, OptionsDialogTemplate,
                                                            ADMModalDialogStyle, optionsDialogInit, nullptr, 0);
}

}  // namespace

void HOSTCALL runSplitCommand(void*)
{
    if (splitRunning()) {
        acroView()->AVAlertNote("A split is already running!");
        return;
    }
    if (!dialogsReady())
        return;
    while (runOptionsDialog() == SplitItem) {
        if (runSplit() == splitNoDocument)
            break;
    }
}

namespace {

ASInt32 runOptionsDialog()
{
    acquireDialogSuites();
    ASInt32 endedBy = CancelItem;
    if (dialogSuitesAcquired())
        inDialogScope(showOptionsDialog, &endedBy);
    else
        acroView()->AVAlertNote("The dialog manager is not available!");
    releaseDialogSuites();
    return endedBy;
}

ASInt32 HOSTCALL optionsDialogInit(ADMDialogRef dialog)
{
    admDialogSuite->SetText(dialog, dialogTitle);
    admDialogSuite->SetDefaultItemID(dialog, SplitItem);
    admDialogSuite->SetCancelItemID(dialog, CancelItem);
    for (const ItemNotify& entry : optionsItems)
        admItemSuite->SetNotifyProc(admDialogSuite->GetItem(dialog, entry.item), entry.notify);
    admItemSuite->SetText(admDialogSuite->GetItem(dialog, WebSiteItem), "WebSite");
    // A table that cannot be opened is told by nothing but the labels.
    if (readSizeTableFile())
        noteCapacityCutOnce();
    return 0;
}

void HOSTCALL splitNotify(ADMItemRef item, ADMNotifierRef notifier)
{
    admItemSuite->DefaultNotify(item, notifier);
    ADMDialogRef dialog = admItemSuite->GetDialog(item);
    keepBookmarks = admItemSuite->GetBooleanValue(admDialogSuite->GetItem(dialog, KeepBookmarksItem));
}

void HOSTCALL setupPageSizesNotify(ADMItemRef item, ADMNotifierRef notifier)
{
    admItemSuite->DefaultNotify(item, notifier);
    openWithShell(sizeTablePath);
}

void HOSTCALL reloadNotify(ADMItemRef, ADMNotifierRef)
{
    if (!readSizeTableFile())
        return;
    char note[sizeTableNoteSize + 16] = "Loaded OK";
    char capacityNote[sizeTableNoteSize];
    describeCapacityCut(sizeTableReading, capacityNote, sizeof capacityNote);
    if (capacityNote[0] != '\0')
        std::snprintf(note, sizeof note, "Loaded OK\n%s", capacityNote);
    acroView()->AVAlertNote(note);
}

void HOSTCALL webSiteNotify(ADMItemRef, ADMNotifierRef) { openWithShell(webSiteAddress); }

}  // namespace
