// TEST DOUBLE, not the plug-in. A stand-in for Tobrinel.api, written from the
// boundary header alone, so that the Wine test host can be tried before the
// real library can be built: the same handshake, button and menu items, and
// for the button the Options dialog, a progress window and a plain split by
// page size with its report. Only run_wine_test.sh --double loads it.

#include "HostInterface.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Filled in by PlugInMain before anything else runs. openContext hands it to the dialog manager
// for template lookup, and onInit loads the toolbar bitmap from it.
HostModule module;
ASExtension extension;
const CoreTable* core;
const AcroSupportTable* support;
const PDModelTable* model;
const AcroViewTable* view;
const WinTable* winTable;
const AcroViewSweetPeaTable* sweetPea;
const ADMDialogSuite* dialogs;
const ADMItemSuite* items;
const ADMWinHostSuite* winHost;
AVToolButton button;
// splitPressed sets this while the options dialog is open, and split passes it to PDDocInsertPages
// after the dialog has closed.
ASBool keepBookmarks;

// The order matters: setup picks its tables by position here (0, 2, 7, 10 and 12), and its array
// and loop count of 14 must match the number of names.
const char* const tableNames[] = {"AcroSupport", "Cos", "PDModel", "PDFEditWrite", "PDFEditRead",
                                  "PDSysFont", "PagePDEContent", "AcroView", "PDSWrite", "PDSRead",
                                  "Win", "ASExtra", "AcroViewSweetPea", "PDMetadata"};

struct Suite {
    const char* name;
    ASInt32 version;
    // Address of the variable that AcquireSuite fills, so one loop can set pointers of different
    // suite types.
    const void** pointer;
};
const void* uncalled;
const Suite suites[] = {
    {"ADM Dialog Suite", 7, reinterpret_cast<const void**>(&dialogs)},
    {"ADM Item Suite", 6, reinterpret_cast<const void**>(&items)},
    {"ADM Win Host Suite", 4, reinterpret_cast<const void**>(&winHost)},
    {"ADM Basic Suite", 7, &uncalled},
};

ASCallback callback(void* procedure) { return core->ASCallbackCreate(extension, procedure); }

// Points the dialog manager at this module and the viewer's window; gives
// back what it replaced.
ADMResourceAccess openContext(HostWindow& previousWindow)
{
    // Acquiring comes first because winHost, used a few lines below, gets its value from this
    // loop.
    for (const Suite& suite : suites)
        sweetPea->GetSuiteAccess()->AcquireSuite(suite.name, suite.version, suite.pointer);
    ADMResourceAccess previous = nullptr;
    sweetPea->GetPluginResourceAccess(sweetPea->GetPluginRef(), &previous);
    previousWindow = winHost->GetAppWindow();
    winHost->SetAppWindow(winTable->WinAppGetModalParent(nullptr));
    sweetPea->SetPluginResourceAccess(sweetPea->GetPluginRef(), module);
    return previous;
}

// Must run before releaseSuites, since it still calls through winHost.
void endScope(ADMResourceAccess previous, HostWindow previousWindow)
{
    sweetPea->SetPluginResourceAccess(sweetPea->GetPluginRef(), previous);
    winHost->SetAppWindow(previousWindow);
}

void releaseSuites()
{
    for (const Suite& suite : suites)
        sweetPea->GetSuiteAccess()->ReleaseSuite(suite.name, suite.version);
}

void HOSTCALL splitPressed(ADMItemRef item, ADMNotifierRef notifier)
{
    items->DefaultNotify(item, notifier);
    // The check box is read while the dialog is open, because showOptions gets back only the
    // number of the item that ended it.
    keepBookmarks = items->GetBooleanValue(dialogs->GetItem(items->GetDialog(item), 1013));
}

ASInt32 HOSTCALL optionsInit(ADMDialogRef dialog)
{
    dialogs->SetText(dialog, "Tobrinel v1.02 (test double)");
    dialogs->SetDefaultItemID(dialog, 1001);
    dialogs->SetCancelItemID(dialog, 1000);
    items->SetNotifyProc(dialogs->GetItem(dialog, 1001), splitPressed);
    return 0;
}

ASInt32 showOptions()
{
    HostWindow previousWindow;
    ADMResourceAccess previous = openContext(previousWindow);
    // The result is the number of the item that closed the dialog; runCommand goes on to split
    // only for 1001.
    ASInt32 ended = dialogs->Modal(sweetPea->GetPluginRef(), "ADBE:Tobrinel", 103, ADMModalDialogStyle, optionsInit,
                                   nullptr, 0);
    endScope(previous, previousWindow);
    releaseSuites();
    return ended;
}

ADMDialogRef progress;
int pageNumber;
char pageLabel[52];

// Shows the current pageNumber and pageLabel. progressInit calls it while the window is being
// made, split once for each page, so both variables must be set before the call.
void showPage(ADMDialogRef dialog)
{
    items->SetIntValue(dialogs->GetItem(dialog, 1010), pageNumber);
    items->SetText(dialogs->GetItem(dialog, 1012), pageLabel);
    dialogs->Update(dialog);
}

ASInt32 HOSTCALL progressInit(ADMDialogRef dialog)
{
    items->SetUnits(dialogs->GetItem(dialog, 1010), 0);
    showPage(dialog);
    return 0;
}

// split holds the viewer's thread for the whole run, so waiting messages are dispatched here to
// let windows repaint. PeekMessageA returns at once when the queue is empty, so the loop never
// blocks.
void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

struct SizeGroup {
    std::string label;
    PDDoc doc;
    int pages;
};

std::string sourcePath(PDDoc doc)
{
    ASPathName path = support->ASFileAcquirePathName(model->PDDocGetFile(doc));
    // The text is copied into a string before the path is released, so the result does not depend
    // on the host's path object.
    std::string text = reinterpret_cast<const char*>(path);
    support->ASFileSysReleasePath(nullptr, path);
    return text;
}

// Finds the group by its label or appends one with a new empty document, so groups stay in the
// order in which their sizes first appear. The reference lasts only until the next call, because
// push_back may move the elements.
SizeGroup& groupFor(std::vector<SizeGroup>& groups, const char* label)
{
    for (SizeGroup& group : groups) {
        if (group.label == label)
            return group;
    }
    groups.push_back({label, model->PDDocCreate(), 0});
    return groups.back();
}

// Saves and then closes the group's document, so group.doc must not be used afterwards;
// writeReport needs only the label and page count. Base "C:\in\book" and label "8.50x11.00" give
// "C:\in\book_8.50x11.00.pdf".
void saveGroup(const SizeGroup& group, const std::string& base)
{
    std::string output = base + "_" + group.label + ".pdf";
    ASPathName path = support->ASFileSysCreatePathName(nullptr, core->ASAtomFromString("Cstring"), output.c_str(),
                                                        nullptr);
    model->PDDocSave(group.doc, PDSaveFull | PDSaveBinaryOK | PDSaveCollectGarbage, path,
                     support->ASGetDefaultFileSys(), nullptr, nullptr);
    support->ASFileSysReleasePath(nullptr, path);
    model->PDDocClose(group.doc);
}

void writeReport(const std::string& full, const std::string& base, int pages, const std::vector<SizeGroup>& groups)
{
    // Binary mode keeps the explicit \r\n as written; text mode on Windows would turn it into
    // \r\r\n.
    std::FILE* report = std::fopen((base + "_split_report.txt").c_str(), "wb");
    if (report == nullptr)
        return view->AVAlertNote("Can't open report file");
    std::fprintf(report, "Tobrinel v1.02\r\n-------------------------\r\n\r\n");
    std::fprintf(report, "PDF Filename          : %s\r\nTotal Pages           : %d\r\n", full.c_str(), pages);
    std::fprintf(report, "\r\nSplit to file(s)\r\n----------------\r\n");
    for (const SizeGroup& group : groups)
        std::fprintf(report, "%s_%s.pdf = %d Pages\r\n", base.c_str(), group.label.c_str(), group.pages);
    std::fclose(report);
    view->AVAlertConfirm("Open the report? (test double)");
}

// Returns false only when no document is active, which ends the loop in runCommand.
bool split()
{
    AVDoc active = view->AVAppGetActiveDoc();
    if (active == nullptr)
        return false;
    PDDoc source = view->AVDocGetPDDoc(active);
    std::string full = sourcePath(source);
    // Without a dot rfind gives npos, and substr then keeps the whole path.
    std::string base = full.substr(0, full.rfind('.'));
    int pages = model->PDDocGetNumPages(source);

    HostWindow previousWindow;
    ADMResourceAccess previous = openContext(previousWindow);
    progress = dialogs->Create(sweetPea->GetPluginRef(), "ADBE:CreateTXTOptions", 104, ADMFloatingDialogStyle,
                               progressInit, nullptr, 0);
    // The borrowed window and module are given back as soon as the progress window exists, but the
    // suites stay acquired because showPage and Destroy still need them.
    endScope(previous, previousWindow);

    std::vector<SizeGroup> groups;
    for (int i = 0; i < pages; ++i) {
        ASFixedRect box;
        PDPage page = model->PDDocAcquirePage(source, i);
        model->PDPageGetMediaBox(page, &box);
        model->PDPageRelease(page);
        // Box edges are 16.16 fixed-point points: dividing by 65536 gives points, by 72 inches. A
        // width of 40108032 is 612 points or 8.50 inches, so a 612 by 792 page becomes
        // "8.50x11.00". Two decimals put nearly equal sizes into one group, while a landscape
        // page, "11.00x8.50", gets its own.
        std::snprintf(pageLabel, sizeof pageLabel, "%.2fx%.2f", (box.right - box.left) / 65536.0 / 72,
                      (box.top - box.bottom) / 65536.0 / 72);
        pageNumber = i + 1;
        showPage(progress);
        pumpMessages();
        SizeGroup& group = groupFor(groups, pageLabel);
        // Appends one page, source index i, to the end of the group, so pages keep their source
        // order within each file.
        model->PDDocInsertPages(group.doc, PDLastPage, source, i, 1, keepBookmarks, nullptr, nullptr, nullptr,
                                nullptr);
        ++group.pages;
    }
    // The window has to go before the suites, as Destroy is itself a suite call.
    dialogs->Destroy(progress);
    releaseSuites();
    for (const SizeGroup& group : groups)
        saveGroup(group, base);
    writeReport(full, base, pages, groups);
    return true;
}

void HOSTCALL runCommand(void*)
{
    // After each split the options dialog opens again, until it is closed by another item than
    // 1001 or no document is active.
    while (showOptions() == 1001 && split()) {
    }
}

ASBool HOSTCALL isDocumentOpen(void*) { return view->AVAppGetActiveDoc() != nullptr; }

void HOSTCALL about(void*) { view->AVAlertNote("Tobrinel v1.02 (test double)"); }

// The host calls this when an error is raised under the frame. The jump makes setjmp in onInit
// return 1, which leads to its failure branch.
void HOSTCALL restore(ASExceptionFrame* frame, ASInt32 errorCode)
{
    frame->errorCode = errorCode;
    longjmp(frame->jumpBuffer, 1);
}

// A menu the viewer lacks is skipped without an error. With a null enabled procedure no
// compute-enabled callback is set, as for the about item.
void addItem(AVMenubar bar, const char* menuName, const char* title, const char* name, void* execute, void* enabled)
{
    AVMenu menu = view->AVMenubarAcquireMenuByName(bar, menuName);
    if (menu == nullptr)
        return;
    AVMenuItem item = view->AVMenuItemNew(title, name, nullptr, 0, 0, 0, nullptr, extension);
    view->AVMenuItemSetExecuteProc(item, callback(execute), nullptr);
    if (enabled != nullptr)
        view->AVMenuItemSetComputeEnabledProc(item, callback(enabled), nullptr);
    view->AVMenuAddMenuItem(menu, item, 9999);
    view->AVMenuRelease(menu);
}

ASBool HOSTCALL onInit()
{
    AVToolBar bar = view->AVAppGetToolBar();
    ASExceptionFrame frame;
    core->ASPushExceptionFrame(&frame, restore);
    // Host errors from the toolbar calls below arrive here and make onInit return 0. Both ways out
    // pop the frame, because it lives on this function's stack and must not stay registered after
    // the return.
    if (setjmp(frame.jumpBuffer) != 0) {
        core->ASPopExceptionFrame();
        return 0;
    }
    AVToolButton neighbour = view->AVToolBarGetButtonByName(bar, core->ASAtomFromString("endToolsGroup"));
    HostBitmap icon = LoadImageA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(101), IMAGE_BITMAP, 0, 0, 0);
    button = view->AVToolButtonNew(core->ASAtomFromString("ADBE:Tobrinel"), icon, 0, 0);
    view->AVToolBarAddButton(bar, button, 1, neighbour);
    view->AVToolButtonSetExecuteProc(button, callback(reinterpret_cast<void*>(runCommand)), nullptr);
    view->AVToolButtonSetHelpText(button, "Tobrinel");
    core->ASPopExceptionFrame();
    AVMenubar menubar = view->AVAppGetMenubar();
    addItem(menubar, "Extensions", "Tobrinel", "ADBE:Tobrinel", reinterpret_cast<void*>(runCommand),
            reinterpret_cast<void*>(isDocumentOpen));
    addItem(menubar, "AboutExtensions", "Tobrinel...", "ADBE:AboutTobrinel", reinterpret_cast<void*>(about), nullptr);
    return 1;
}

ASBool HOSTCALL onUnload()
{
    // The button is still null if onInit failed before creating it.
    if (button != nullptr)
        view->AVToolButtonRemove(button);
    return 1;
}

ASBool HOSTCALL nothingToDo() { return 1; }

// Second handshake step, reached through the callback that setup stored. It relies on core and
// extension from setup, and hands the host the procedures for the later stages.
ASBool HOSTCALL describe(ASVersion version, HandshakeRecord* record)
{
    if (version != HandshakeVersion)
        return 0;
    record->appName = core->ASAtomFromString("ADBE:Tobrinel");
    record->exportTables = callback(reinterpret_cast<void*>(nothingToDo));
    record->importReplaceRegister = callback(reinterpret_cast<void*>(nothingToDo));
    record->init = callback(reinterpret_cast<void*>(onInit));
    record->unload = callback(reinterpret_cast<void*>(onUnload));
    return 1;
}

ASBool HOSTCALL setup(ASVersion version, SetupRecord* record)
{
    if (version != HandshakeVersion || record->version != HandshakeVersion)
        return 0;
    // extension and core come first, because callback uses both and the table lookups below go
    // through core.
    extension = record->extensionId;
    core = record->coreTable;
    const void* tables[14];
    for (int i = 0; i < 14; ++i)
        tables[i] = core->ASExtensionMgrGetHFT(core->ASAtomFromString(tableNames[i]), 0x50001);
    support = static_cast<const AcroSupportTable*>(tables[0]);
    model = static_cast<const PDModelTable*>(tables[2]);
    view = static_cast<const AcroViewTable*>(tables[7]);
    winTable = static_cast<const WinTable*>(tables[10]);
    sweetPea = static_cast<const AcroViewSweetPeaTable*>(tables[12]);
    record->handshakeCallback = callback(reinterpret_cast<void*>(describe));
    return 1;
}

}  // namespace

// Entry point that the host looks up by name. It accepts the lower of the requested version and
// HandshakeVersion; setup and describe then return 0 for any version other than HandshakeVersion.
extern "C" __declspec(dllexport) ASBool HOSTCALL PlugInMain(ASVersion requested, ASVersion* accepted,
                                                            PISetupProc* setupProcedure, EntryRecord* entry)
{
    module = entry->moduleHandle;
    *accepted = requested >= HandshakeVersion ? HandshakeVersion : requested;
    *setupProcedure = setup;
    return 1;
}
