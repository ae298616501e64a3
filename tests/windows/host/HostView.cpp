/*
 * Stands in for the viewer's user interface: alerts, the active document, tool bar, menus and a
 * real main window. The plug-in creates buttons and items through the AcroView table, then places
 * them and attaches callbacks; a new one is invisible to the lookups until it is placed. The test
 * reads the same records and fires their callbacks with runExecuteCallback and askComputeEnabled.
 * Bar and menus hold pointers into deques that are only appended to, so those pointers stay valid.
 */
#include "tests/windows/host/HostView.h"

#include "host/boundary/BoundaryNames.h"
#include "tests/windows/host/HostCore.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>

struct AVDocRec {
    PDDoc doc;
};

struct AVToolBarRec {
    std::vector<AVToolButtonRec*> buttons;
};

struct AVMenubarRec {
    std::vector<AVMenuRec*> menus;
};

namespace {

// What a viewer has before any plug-in comes: buttons around the end of the
// tools group, and one item of its own in each menu that plug-ins extend.
std::deque<AVToolButtonRec> buttons = {
    {"Hand", nullptr, "Hand tool", nullptr, nullptr},
    {endToolsGroupName, nullptr, "", nullptr, nullptr},
    {"Find", nullptr, "Find", nullptr, nullptr},
};
// The bar points into the deque above, so it must be defined after it. Appending new buttons does
// not move these elements, as it could in a vector.
AVToolBarRec toolBar = {{&buttons[0], &buttons[1], &buttons[2]}};
std::deque<AVMenuItemRec> menuItems = {
    {"Host Tool", "HOST:Tool", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"About the host...", "HOST:About", nullptr, nullptr, nullptr, nullptr, nullptr},
};
std::deque<AVMenuRec> menus = {
    {extensionsMenuName, {&menuItems[0]}, 0},
    {aboutExtensionsMenuName, {&menuItems[1]}, 0},
};
AVMenubarRec menubar = {{&menus[0], &menus[1]}};

// The one view, reused for whichever document is active, so its handle stays the same when the
// document changes.
AVDocRec activeView;
// Starts false, so the plug-in sees no active view until setActiveDocument is called.
bool documentOpen;
std::vector<std::string> notes;
std::vector<std::string> questions;

void HOSTCALL alertNote(const char* message)
{
    notes.push_back(message);
    std::printf("note: %s\n", message);
}

ASBool HOSTCALL alertConfirm(const char* question)
{
    questions.push_back(question);
    std::printf("question (answered no): %s\n", question);
    // The fixed answer lets the run go on with nobody at the screen.
    return 0;
}

AVDoc HOSTCALL appGetActiveDoc() { return documentOpen ? &activeView : nullptr; }

PDDoc HOSTCALL docGetPDDoc(AVDoc view)
{
    if (view == nullptr)
        raiseHostError(1, "AVDocGetPDDoc: no view");
    return view->doc;
}

AVToolBar HOSTCALL appGetToolBar() { return &toolBar; }

AVMenubar HOSTCALL appGetMenubar() { return &menubar; }

AVToolButton HOSTCALL toolBarGetButtonByName(AVToolBar bar, ASAtom name)
{
    // Buttons store their names as text, so the atom is translated once before the search. With
    // equal names the first on the bar is found.
    std::string text = atomText(name);
    for (AVToolButtonRec* button : bar->buttons) {
        if (button->name == text)
            return button;
    }
    return nullptr;
}

// The button is kept in the deque but not yet on the bar; toolBarAddButton puts it there. The two
// flags are ignored.
AVToolButton HOSTCALL toolButtonNew(ASAtom name, HostBitmap icon, ASBool, ASBool)
{
    buttons.push_back({atomText(name), icon, "", nullptr, nullptr});
    return &buttons.back();
}

// Closes the gap left on the bar and does nothing when the button is not there. The record itself
// stays, so the handle remains usable.
void takeOffBar(AVToolButton button)
{
    auto& onBar = toolBar.buttons;
    onBar.erase(std::remove(onBar.begin(), onBar.end(), button), onBar.end());
}

void HOSTCALL toolBarAddButton(AVToolBar bar, AVToolButton button, ASBool before, AVToolButton neighbour)
{
    // Taken off first, so adding a button that is already on the bar moves it instead of listing
    // it twice. It must precede the search, because erasing invalidates iterators.
    takeOffBar(button);
    auto& onBar = bar->buttons;
    auto at = std::find(onBar.begin(), onBar.end(), neighbour);
    // On a bar of Hand, endToolsGroup, Find, a button placed before endToolsGroup goes to index 1,
    // and one placed after it to index 2. A neighbour that is not on the bar means the very start
    // or the very end.
    if (at == onBar.end())
        at = before ? onBar.begin() : onBar.end();
    else if (!before)
        ++at;
    onBar.insert(at, button);
}

void HOSTCALL toolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData)
{
    button->execute = proc;
    button->executeData = clientData;
}

void HOSTCALL toolButtonSetHelpText(AVToolButton button, const char* text) { button->helpText = text; }

void HOSTCALL toolButtonRemove(AVToolButton button) { takeOffBar(button); }

AVMenu HOSTCALL menubarAcquireMenuByName(AVMenubar bar, const char* name)
{
    for (AVMenuRec* menu : bar->menus) {
        if (menu->name == name) {
            // Counted only when a menu is found, so a null answer needs no release.
            ++menu->timesHeld;
            return menu;
        }
    }
    return nullptr;
}

void HOSTCALL menuRelease(AVMenu menu) { --menu->timesHeld; }

// The item belongs to no menu until menuAddMenuItem is called. The menu, shortcut and icon
// arguments are dropped.
AVMenuItem HOSTCALL menuItemNew(const char* title, const char* name, AVMenu, ASBool, char, ASInt32, HostBitmap,
                                ASExtension owner)
{
    menuItems.push_back({title, name, owner, nullptr, nullptr, nullptr, nullptr});
    return &menuItems.back();
}

void HOSTCALL menuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 position)
{
    auto& items = menu->items;
    // A negative position, or one at or past the end, appends. In a menu of one item, 0 goes in
    // front and 1 goes behind.
    if (position < 0 || static_cast<size_t>(position) >= items.size())
        items.push_back(item);
    else
        items.insert(items.begin() + position, item);
}

void HOSTCALL menuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData)
{
    item->execute = proc;
    item->executeData = clientData;
}

void HOSTCALL menuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData)
{
    item->computeEnabled = proc;
    item->enabledData = clientData;
}

// Filled by position, so the entries must follow the member order of AcroViewTable.
const AcroViewTable acroViewTableInstance = {
    alertNote,
    alertConfirm,
    appGetActiveDoc,
    docGetPDDoc,
    appGetToolBar,
    appGetMenubar,
    toolBarGetButtonByName,
    toolButtonNew,
    toolBarAddButton,
    toolButtonSetExecuteProc,
    toolButtonSetHelpText,
    toolButtonRemove,
    menubarAcquireMenuByName,
    menuRelease,
    menuItemNew,
    menuAddMenuItem,
    menuItemSetExecuteProc,
    menuItemSetComputeEnabledProc,
};

// The view is ignored: dialogs get the same owner whichever document is active.
HostWindow HOSTCALL appGetModalParent(AVDoc) { return hostMainWindow(); }

const WinTable winTableInstance = {appGetModalParent};

}  // namespace

const AcroViewTable* hostAcroViewTable() { return &acroViewTableInstance; }

const WinTable* hostWinTable() { return &winTableInstance; }

HostWindow hostMainWindow()
{
    // The static's initialiser runs on the first call only. Later calls return the same handle,
    // also a null one if the window could not be made.
    static HWND window = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        // Win32 expects a system colour number plus one here, so that colour 0 differs from a null
        // brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = "TobrinelWineHost";
        // Must come before CreateWindowExA, which finds the class by this name.
        RegisterClassA(&windowClass);
        HWND made = CreateWindowExA(0, "TobrinelWineHost", "Tobrinel Wine test host", WS_OVERLAPPEDWINDOW, 20, 20,
                                    640, 480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(made, SW_SHOWNORMAL);
        // Paints at once instead of waiting for a message loop to deliver WM_PAINT.
        UpdateWindow(made);
        return made;
    }();
    return window;
}

void setActiveDocument(PDDoc doc)
{
    activeView.doc = doc;
    // Null stores no document and also makes appGetActiveDoc return null, which is how the plug-in
    // learns that nothing is open.
    documentOpen = doc != nullptr;
}

std::vector<std::string> toolBarButtonNames()
{
    std::vector<std::string> names;
    for (const AVToolButtonRec* button : toolBar.buttons)
        names.push_back(button->name);
    return names;
}

AVToolButtonRec* toolBarButton(const std::string& name)
{
    for (AVToolButtonRec* button : toolBar.buttons) {
        if (button->name == name)
            return button;
    }
    return nullptr;
}

AVMenuRec* hostMenu(const std::string& name)
{
    for (AVMenuRec* menu : menubar.menus) {
        if (menu->name == name)
            return menu;
    }
    return nullptr;
}

// The callback must be set; callers test that first. The cast relies on it having been stored as
// an execute procedure.
void runExecuteCallback(ASCallback callback, void* clientData)
{
    reinterpret_cast<AVExecuteProc>(callbackProcedure(callback))(clientData);
}

bool askComputeEnabled(ASCallback callback, void* clientData)
{
    if (callback == nullptr)
        return true;
    // Any nonzero answer counts as enabled.
    return reinterpret_cast<AVComputeEnabledProc>(callbackProcedure(callback))(clientData) != 0;
}

const std::vector<std::string>& alertNotes() { return notes; }

const std::vector<std::string>& alertQuestions() { return questions; }
