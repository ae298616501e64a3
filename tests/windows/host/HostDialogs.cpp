/*
 * Runs the plug-in's dialogs as real Win32 dialogs behind the function tables it expects. The
 * plug-in gets suites by name and version, sets the module that holds its templates, and then
 * opens dialogs; dialogProc turns window messages into calls of its init and notify procedures.
 * Each opening adds an entry to the runs, which outlives the dialog and which the test reads
 * later. A watcher is told when a dialog is shown or updated and can answer it from there. Calls
 * that break the rules checked here are noted as misuses.
 */
#include "tests/windows/host/HostDialogs.h"

#include "host/boundary/BoundaryNames.h"
#include "tests/windows/host/HostView.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>

// One control of a dialog as the plug-in sees it; the pointer to this record is the item handle.
// It belongs to the dialog's items map and dies with the dialog.
struct ADMItemRec {
    ADMDialogRef dialog;
    ASInt32 id;
    ADMItemNotifyProc notify;
    ASInt32 units;
};

// The record behind a dialog handle. A modal one lives as long as the dialogModal call that made
// it; a modeless one lives until dialogDestroy deletes it.
struct ADMDialogRec {
    HWND window;
    // An index stays valid when the vector of runs grows and moves its elements, which a pointer
    // would not.
    size_t run;  // index into the runs
    ADMDialogInitProc init;
    // For this and cancelItem, 0 means that none has been set.
    ASInt32 defaultItem;
    ASInt32 cancelItem;
    std::map<ASInt32, std::unique_ptr<ADMItemRec>> items;
};

struct ADMPluginRec {
    int unused;
};

struct ADMNotifierRec {
    int unused;
};

namespace {

// Posted to a modal dialog from its WM_INITDIALOG, so that the test script
// answers it from inside the dialog's own loop.
const UINT shownMessage = WM_APP + 1;

ADMPluginRec plugInReference;
ADMNotifierRec itemHitNotifier;
ADMResourceAccess resourceAccess;  // none until the plug-in sets it
HWND appWindow;
DialogWatcher watcher;
std::vector<DialogRun> runs;
std::vector<std::string> misuses;

void misuse(const std::string& what)
{
    misuses.push_back(what);
    std::printf("dialog manager misuse: %s\n", what.c_str());
}

HWND currentAppWindow()
{
    // Looked up at first need. After winHostSetAppWindow(nullptr) the next call falls back to the
    // main window again.
    if (appWindow == nullptr)
        appWindow = static_cast<HWND>(hostMainWindow());
    return appWindow;
}

DialogRun& runOf(ADMDialogRef dialog) { return runs[dialog->run]; }

ADMItemRec* itemRecord(ADMDialogRef dialog, ASInt32 id)
{
    // Indexing the map inserts an empty pointer for a new id, which is filled below. Later calls
    // for that id give the same record, so its notify procedure and units persist.
    std::unique_ptr<ADMItemRec>& item = dialog->items[id];
    if (!item)
        item.reset(new ADMItemRec{dialog, id, nullptr, 0});
    return item.get();
}

HWND itemWindow(ADMItemRef item) { return GetDlgItem(item->dialog->window, item->id); }

bool usableItem(ADMItemRef item, const char* operation)
{
    if (item == nullptr)
        misuse(std::string(operation) + " with no item");
    return item != nullptr;
}

// The dialog manager's own handling: the default and cancel items of a modal
// dialog end it with their id; every other item keeps it open.
void HOSTCALL itemDefaultNotify(ADMItemRef item, ADMNotifierRef)
{
    if (!usableItem(item, "DefaultNotify"))
        return;
    ADMDialogRef dialog = item->dialog;
    // A modeless dialog stays open whichever item is pressed, as EndDialog is meant for modal
    // ones; dialogDestroy closes it.
    if (runOf(dialog).modal && (item->id == dialog->defaultItem || item->id == dialog->cancelItem))
        EndDialog(dialog->window, item->id);
}

void pressItem(ADMDialogRef dialog, ASInt32 id)
{
    // Enter and Escape arrive as IDOK and IDCANCEL.
    if (id == IDOK && dialog->defaultItem != 0)
        id = dialog->defaultItem;
    else if (id == IDCANCEL && dialog->cancelItem != 0)
        id = dialog->cancelItem;
    // With a default item of 7, Enter arrives as 1 (IDOK) and has become 7 by now; with no default
    // item set it stays 1.
    ADMItemRec* item = itemRecord(dialog, id);
    // A notify procedure replaces the default handling. If it is to end the dialog the usual way,
    // it has to call itemDefaultNotify through the suite.
    if (item->notify != nullptr)
        item->notify(item, &itemHitNotifier);
    else
        itemDefaultNotify(item, &itemHitNotifier);
}

INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the record; Windows can send other messages, such as
    // WM_SETFONT, before that.
    ADMDialogRef dialog = reinterpret_cast<ADMDialogRef>(GetWindowLongPtrA(window, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        dialog = reinterpret_cast<ADMDialogRef>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        // The window and its link to the record are set before init runs, because init may call
        // suite functions that work on dialog->window.
        dialog->window = window;
        runOf(dialog).owner = GetWindow(window, GW_OWNER);
        runOf(dialog).initResult = dialog->init != nullptr ? dialog->init(dialog) : 0;
        if (runOf(dialog).modal)
            PostMessageA(window, shownMessage, 0, 0);
        return TRUE;
    case WM_COMMAND:
        // BN_CLICKED is 0, and so is the high word when Enter or Escape is translated to a
        // command, so keys and clicks share this path.
        if (dialog != nullptr && HIWORD(wParam) == BN_CLICKED) {
            pressItem(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case shownMessage:
        // DialogBox would show the dialog once its queue is empty; the watcher
        // wants it on screen now.
        ShowWindow(window, SW_SHOWNORMAL);
        if (watcher.shown != nullptr)
            watcher.shown(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

const DLGTEMPLATE* findTemplate(ASInt32 templateId)
{
    HMODULE module = static_cast<HMODULE>(resourceAccess);
    if (module == nullptr)
        return nullptr;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (found == nullptr)
        return nullptr;
    // Memory from LockResource needs no release; it stays valid while the module is loaded.
    return static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
}

ADMDialogRec* newDialog(ADMPluginRef plugin, const char* name, ASInt32 templateId, ASInt32 style,
                        ADMDialogInitProc init, bool modal)
{
    // Recorded before the template is looked for, so a failed attempt shows up among the runs as
    // well, with built still false.
    runs.push_back({name != nullptr ? name : "", templateId, style, modal, plugin == &plugInReference,
                    resourceAccess, false, nullptr, 0, -1, false});
    return new ADMDialogRec{nullptr, runs.size() - 1, init, 0, 0, {}};
}

ASInt32 HOSTCALL dialogModal(ADMPluginRef plugin, const char* name, ASInt32 templateId, ASInt32 style,
                             ADMDialogInitProc init, void*, ASInt32)
{
    std::unique_ptr<ADMDialogRec> dialog(newDialog(plugin, name, templateId, style, init, true));
    const DLGTEMPLATE* dialogTemplate = findTemplate(templateId);
    if (dialogTemplate == nullptr)
        return -1;
    // Set ahead of the call, which returns only when the dialog has ended, so code that reads the
    // runs while it is open sees it as built. A result of -1, meaning that no dialog could be
    // created, takes it back afterwards.
    runOf(dialog.get()).built = true;
    INT_PTR result = DialogBoxIndirectParamA(static_cast<HINSTANCE>(resourceAccess), dialogTemplate,
                                             currentAppWindow(), dialogProc, reinterpret_cast<LPARAM>(dialog.get()));
    runOf(dialog.get()).built = result != -1;
    runOf(dialog.get()).result = static_cast<ASInt32>(result);
    return static_cast<ASInt32>(result);
}

ADMDialogRef HOSTCALL dialogCreate(ADMPluginRef plugin, const char* name, ASInt32 templateId, ASInt32 style,
                                   ADMDialogInitProc init, void*, ASInt32)
{
    // Owned here until the end, so the early returns free the record; release then hands it to the
    // caller, who gives it back through dialogDestroy.
    std::unique_ptr<ADMDialogRec> dialog(newDialog(plugin, name, templateId, style, init, false));
    const DLGTEMPLATE* dialogTemplate = findTemplate(templateId);
    if (dialogTemplate == nullptr)
        return nullptr;
    // WM_INITDIALOG is handled inside this call, so the plug-in's init has already run when the
    // window comes back.
    HWND window = CreateDialogIndirectParamA(static_cast<HINSTANCE>(resourceAccess), dialogTemplate,
                                             currentAppWindow(), dialogProc, reinterpret_cast<LPARAM>(dialog.get()));
    if (window == nullptr)
        return nullptr;
    runOf(dialog.get()).built = true;
    // Shown without taking the activation, then painted at once, so the watcher finds it drawn
    // without waiting for a message loop.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    if (watcher.shown != nullptr)
        watcher.shown(dialog.get());
    return dialog.release();
}

void HOSTCALL dialogDestroy(ADMDialogRef dialog)
{
    if (dialog == nullptr)
        return misuse("Destroy with no dialog");
    // The record of a modal dialog is owned by dialogModal, which frees it on return; deleting it
    // here would free it twice.
    if (runOf(dialog).modal)
        return misuse("Destroy of a modal dialog");
    runOf(dialog).destroyed = true;
    // DestroyWindow sends messages to dialogProc, which still reads the record's address from the
    // window, so the record is deleted only afterwards.
    DestroyWindow(dialog->window);
    delete dialog;
}

void HOSTCALL dialogUpdate(ADMDialogRef dialog)
{
    // Paints any invalid area before returning, so the watcher sees the texts set since the last
    // update.
    UpdateWindow(dialog->window);
    if (watcher.updated != nullptr)
        watcher.updated(dialog);
}

void HOSTCALL dialogSetText(ADMDialogRef dialog, const char* text) { SetWindowTextA(dialog->window, text); }

ADMItemRef HOSTCALL dialogGetItem(ADMDialogRef dialog, ASInt32 itemId)
{
    // An id without a control in the window gives null and creates no record; usableItem reports a
    // later use of that null.
    if (GetDlgItem(dialog->window, itemId) == nullptr)
        return nullptr;
    return itemRecord(dialog, itemId);
}

void HOSTCALL dialogSetDefaultItemID(ADMDialogRef dialog, ASInt32 itemId)
{
    dialog->defaultItem = itemId;
    // Windows is told as well, so that it treats this button as the default; the stored id is what
    // pressItem and itemDefaultNotify go by.
    SendMessageA(dialog->window, DM_SETDEFID, itemId, 0);
}

void HOSTCALL dialogSetCancelItemID(ADMDialogRef dialog, ASInt32 itemId) { dialog->cancelItem = itemId; }

const ADMDialogSuite dialogSuite = {
    dialogModal,   dialogCreate,  dialogDestroy,          dialogUpdate,
    dialogSetText, dialogGetItem, dialogSetDefaultItemID, dialogSetCancelItemID,
};

void HOSTCALL itemSetNotifyProc(ADMItemRef item, ADMItemNotifyProc proc)
{
    if (usableItem(item, "SetNotifyProc"))
        item->notify = proc;
}

ADMDialogRef HOSTCALL itemGetDialog(ADMItemRef item) { return usableItem(item, "GetDialog") ? item->dialog : nullptr; }

void HOSTCALL itemSetText(ADMItemRef item, const char* text)
{
    if (usableItem(item, "SetText"))
        SetWindowTextA(itemWindow(item), text);
}

void HOSTCALL itemSetUnits(ADMItemRef item, ASInt32 units)
{
    if (usableItem(item, "SetUnits"))
        item->units = units;
}

ASBool HOSTCALL itemGetBooleanValue(ADMItemRef item)
{
    if (!usableItem(item, "GetBooleanValue"))
        return 0;
    return IsDlgButtonChecked(item->dialog->window, item->id) == BST_CHECKED ? 1 : 0;
}

void HOSTCALL itemSetIntValue(ADMItemRef item, ASInt32 value)
{
    if (!usableItem(item, "SetIntValue"))
        return;
    // The use is noted, but the value is still written.
    if (item->units != 0)
        misuse("SetIntValue on an item that shows a unit");
    // TRUE makes Windows read the number as signed, so -1 passes through the cast to UINT and is
    // shown as "-1".
    SetDlgItemInt(item->dialog->window, item->id, static_cast<UINT>(value), TRUE);
}

const ADMItemSuite itemSuite = {
    itemSetNotifyProc, itemDefaultNotify,   itemGetDialog,   itemSetText,
    itemSetUnits,      itemGetBooleanValue, itemSetIntValue,
};

HostWindow HOSTCALL winHostGetAppWindow() { return currentAppWindow(); }

void HOSTCALL winHostSetAppWindow(HostWindow window) { appWindow = static_cast<HWND>(window); }

const ADMWinHostSuite winHostSuite = {winHostGetAppWindow, winHostSetAppWindow};

// Suites that no dialog calls are still offered; nothing may call through them.
const int uncalledSuite = 0;

// How often each suite of admSuiteNames is held.
int held[admSuiteCount];

// The suite of that index in admSuiteNames.
const void* offeredSuiteTable(int index)
{
    switch (index) {
    case admDialog:
        return &dialogSuite;
    case admItem:
        return &itemSuite;
    case admWinHost:
        return &winHostSuite;
    default:
        return &uncalledSuite;
    }
}

// The index in admSuiteNames, or -1 for a suite not offered.
int offeredSuite(const char* name, ASInt32 version)
{
    for (int i = 0; i < admSuiteCount; ++i) {
        // Both must match exactly: a known name with another version counts as not offered.
        if (std::string(admSuiteNames[i].name) == name && admSuiteNames[i].version == version)
            return i;
    }
    return -1;
}

const ASInt32 suiteNotFound = 1;

ASInt32 HOSTCALL acquireSuite(const char* name, ASInt32 version, const void** suite)
{
    int offered = offeredSuite(name, version);
    // On failure *suite is left as it was, and nothing is counted as held.
    if (offered < 0)
        return suiteNotFound;
    ++held[offered];
    *suite = offeredSuiteTable(offered);
    return 0;
}

ASInt32 HOSTCALL releaseSuite(const char* name, ASInt32 version)
{
    int offered = offeredSuite(name, version);
    if (offered < 0)
        return suiteNotFound;
    --held[offered];
    return 0;
}

const ADMSuiteAccess suiteAccess = {acquireSuite, releaseSuite};

const ADMSuiteAccess* HOSTCALL getSuiteAccess() { return &suiteAccess; }

ADMPluginRef HOSTCALL getPluginRef() { return &plugInReference; }

void HOSTCALL getPluginResourceAccess(ADMPluginRef plugin, ADMResourceAccess* access)
{
    // A foreign reference is noted here but still gets the answer, while setPluginResourceAccess
    // refuses it and changes nothing.
    if (plugin != &plugInReference)
        misuse("GetPluginResourceAccess for a foreign plug-in reference");
    *access = resourceAccess;
}

void HOSTCALL setPluginResourceAccess(ADMPluginRef plugin, ADMResourceAccess access)
{
    if (plugin != &plugInReference)
        return misuse("SetPluginResourceAccess for a foreign plug-in reference");
    resourceAccess = access;
}

const AcroViewSweetPeaTable sweetPeaTable = {
    getSuiteAccess, getPluginRef, getPluginResourceAccess, setPluginResourceAccess,
};

}  // namespace

const AcroViewSweetPeaTable* hostSweetPeaTable() { return &sweetPeaTable; }

void watchDialogs(DialogWatcher newWatcher) { watcher = newWatcher; }

HostWindow dialogWindow(ADMDialogRef dialog) { return dialog->window; }

ASInt32 dialogTemplateId(ADMDialogRef dialog) { return runOf(dialog).templateId; }

const std::vector<DialogRun>& dialogRuns() { return runs; }

std::vector<std::string> suitesStillHeld()
{
    std::vector<std::string> stillHeld;
    for (int i = 0; i < admSuiteCount; ++i) {
        // Two acquires and one release leave "x1" after the suite's name. A release without an
        // acquire leaves "x-1" and is listed too.
        if (held[i] != 0)
            stillHeld.push_back(std::string(admSuiteNames[i].name) + " x" + std::to_string(held[i]));
    }
    return stillHeld;
}

ADMResourceAccess pluginResourceAccess() { return resourceAccess; }

HostWindow dialogAppWindow() { return currentAppWindow(); }

const std::vector<std::string>& dialogManagerMisuses() { return misuses; }
