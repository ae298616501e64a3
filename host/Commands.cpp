/*
 * Puts the split, the page-size count and the About note within the user's reach in the viewer.
 * onInit adds the tool button inside a host exception frame, and only when that succeeds adds the
 * menu items, one per row of a table. The viewer then calls back through procedures wrapped by
 * newCallback, so the handshake must have filled the core and AcroView tables first.
 */
#include "host/Commands.h"

#include "host/ExceptionFrame.h"
#include "host/Handshake.h"
#include "host/Version.h"
#include "resources/ResourceNumbers.h"
#include "ui/CensusCommand.h"
#include "ui/OptionsDialog.h"

#include <windows.h>

// Assigned midway through addToolButtonSteps, so it is already set if a later step there fails.
AVToolButton toolButton;

const char aboutNote[] = "Tobrinel " TOBRINEL_VERSION "\n"
                         "Splits the active PDF into one PDF per page size, saved beside it.";

namespace {

const char toolButtonHelpText[] = "Tobrinel";
const ASInt32 afterLastItem = 9999;

struct MenuItemEntry {
    const char* menuName;
    const char* title;
    const char* name;
    AVExecuteProc execute;
    AVComputeEnabledProc computeEnabled;   // null: always enabled
};

const MenuItemEntry menuItems[] = {
    {extensionsMenuName, "Tobrinel", plugInName, runSplitCommand, isDocumentOpen},
    {extensionsMenuName, "Count page sizes...", censusItemName, runCensusCommand, isDocumentOpen},
    {aboutExtensionsMenuName, "Tobrinel...", aboutItemName, onAbout, nullptr},
};

// The tool icon bitmap of the plug-in's module, or none.
HostBitmap loadToolIcon()
{
    // The zero sizes, without LR_DEFAULTSIZE, load the bitmap at its own width and height.
    return LoadImageA(static_cast<HINSTANCE>(moduleHandle), MAKEINTRESOURCEA(ToolIconResource), IMAGE_BITMAP, 0,
                      0, 0);
}

// A host error leaves these steps by longjmp, which runs no destructors, so the locals stay plain
// handles and pointers.
void addToolButtonSteps(void* data)
{
    auto toolBar = static_cast<AVToolBar>(data);
    const AcroViewTable* view = acroView();
    AVToolButton neighbour = view->AVToolBarGetButtonByName(toolBar, core()->ASAtomFromString(endToolsGroupName));
    HostBitmap icon = loadToolIcon();
    toolButton = view->AVToolButtonNew(plugInNameAtom(), icon, 0, 0);
    // The 1 puts the button before its neighbour, not after it.
    view->AVToolBarAddButton(toolBar, toolButton, 1, neighbour);
    view->AVToolButtonSetExecuteProc(toolButton, newCallback(runSplitCommand), nullptr);
    view->AVToolButtonSetHelpText(toolButton, toolButtonHelpText);
}

// A failure while the button is added ends the steps and the plug-in's start.
bool addToolButton(AVToolBar toolBar)
{
    ASInt32 errorCode = 0;
    return runGuarded(addToolButtonSteps, toolBar, errorCode);
}

void addMenuItem(AVMenubar menubar, const MenuItemEntry& entry)
{
    const AcroViewTable* view = acroView();
    AVMenu menu = view->AVMenubarAcquireMenuByName(menubar, entry.menuName);
    // A menu that isn't found costs only its own item; onInit still adds the others and returns
    // true.
    if (menu == nullptr)
        return;
    AVMenuItem item = view->AVMenuItemNew(entry.title, entry.name, nullptr, 0, 0, 0, nullptr, extensionId);
    view->AVMenuItemSetExecuteProc(item, newCallback(entry.execute), nullptr);
    if (entry.computeEnabled != nullptr)
        view->AVMenuItemSetComputeEnabledProc(item, newCallback(entry.computeEnabled), nullptr);
    view->AVMenuAddMenuItem(menu, item, afterLastItem);
    // Pairs with the acquire above; the early return has no menu to release.
    view->AVMenuRelease(menu);
}

}  // namespace

ASBool HOSTCALL onInit(void)
{
    AVToolBar toolBar = acroView()->AVAppGetToolBar();
    if (!addToolButton(toolBar))
        return 0;
    AVMenubar menubar = acroView()->AVAppGetMenubar();
    for (const MenuItemEntry& entry : menuItems)
        addMenuItem(menubar, entry);
    return 1;
}

ASBool HOSTCALL onUnload(void)
{
    // Still null if the button steps never got as far as making the button.
    if (toolButton != nullptr)
        acroView()->AVToolButtonRemove(toolButton);
    return 1;
}

ASBool HOSTCALL isDocumentOpen(void*) { return acroView()->AVAppGetActiveDoc() != nullptr ? 1 : 0; }

void HOSTCALL onAbout(void*) { acroView()->AVAlertNote(aboutNote); }
