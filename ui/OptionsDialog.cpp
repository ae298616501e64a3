#include "OptionsDialog.h"

#include "DialogContext.h"
#include "DialogItems.h"
#include "HostTables.h"
#include "SizeTableFile.h"
#include "SplitRun.h"
#include "Version.h"

#include <windows.h>
#include <shellapi.h>

const char webSiteAddress[] = TOBRINEL_WEBSITE;
const char dialogTitle[] = "Tobrinel " TOBRINEL_VERSION;

namespace {

struct ItemNotify {
    int item;
    ADMItemNotifyProc notify;
};

const ItemNotify optionsItems[] = {
    {splitItem, splitNotify},
    {webSiteItem, webSiteNotify},
    {setupPageSizesItem, setupPageSizesNotify},
    {reloadItem, reloadNotify},
};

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

}  // namespace

void HOSTCALL runSplitCommand(void*)
{
    if (splitRunning()) {
        acroView()->AVAlertNote("A split is already running!");
        return;
    }
    if (!dialogsReady())
        return;
    while (runOptionsDialog() == splitItem) {
        if (runSplit() == splitNoDocument)
            break;
    }
}

ASInt32 runOptionsDialog()
{
    openDialogContext();
    ASInt32 endedBy = cancelItem;
    if (dialogSuitesAcquired())
        endedBy = admDialogSuite->Modal(dialogPluginRef, plugInName, optionsDialogTemplate, ADMModalDialogStyle,
                                        optionsDialogInit, nullptr, 0);
    else
        acroView()->AVAlertNote("The dialog manager is not available!");
    closeDialogContext();
    return endedBy;
}

ASInt32 HOSTCALL optionsDialogInit(ADMDialogRef dialog)
{
    admDialogSuite->SetText(dialog, dialogTitle);
    admDialogSuite->SetDefaultItemID(dialog, splitItem);
    admDialogSuite->SetCancelItemID(dialog, cancelItem);
    for (const ItemNotify& entry : optionsItems)
        admItemSuite->SetNotifyProc(admDialogSuite->GetItem(dialog, entry.item), entry.notify);
    admItemSuite->SetText(admDialogSuite->GetItem(dialog, webSiteItem), "WebSite");
    readSizeTableFile();
    return 0;
}

void HOSTCALL splitNotify(ADMItemRef item, ADMNotifierRef notifier)
{
    admItemSuite->DefaultNotify(item, notifier);
    ADMDialogRef dialog = admItemSuite->GetDialog(item);
    keepBookmarks = admItemSuite->GetBooleanValue(admDialogSuite->GetItem(dialog, keepBookmarksItem));
}

void HOSTCALL setupPageSizesNotify(ADMItemRef item, ADMNotifierRef notifier)
{
    admItemSuite->DefaultNotify(item, notifier);
    openWithShell(sizeTablePath);
}

void HOSTCALL reloadNotify(ADMItemRef, ADMNotifierRef)
{
    if (readSizeTableFile())
        acroView()->AVAlertNote("Loaded OK");
}

void HOSTCALL webSiteNotify(ADMItemRef, ADMNotifierRef) { openWithShell(webSiteAddress); }
