/*
 * Holds the menu bar and the menus and items on it, for both sides: the plug-in finds a menu,
 * makes items, sets their procedures and adds them, and the viewer finds items by name and runs
 * them. Menus and items sit in deques that only grow, so the handles given out stay valid even
 * after the bar is reset. The bar itself only points to them.
 */
#include "viewer/tables/Menus.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Core.h"

#include <deque>

struct AVMenubarRec {
    std::vector<AVMenu> menus;
};

namespace {

const MenuContents defaultMenus[] = {
    {"File", {"Open...", "Close", "Save As..."}},
    {extensionsMenuName, {}},
    {aboutExtensionsMenuName, {}},
};

AVMenubarRec& menubar()
{
    static AVMenubarRec bar;
    return bar;
}

// Menus and items live as long as the viewer.
std::deque<AVMenuRec>& allMenus()
{
    static std::deque<AVMenuRec> menus;
    return menus;
}

AVMenuItem makeItem(const char* title, const char* name, ASExtension owner)
{
    // A deque's push_back leaves the earlier elements where they are, which the handles rely on.
    static std::deque<AVMenuItemRec> items;
    items.push_back({title, name, owner, nullptr, nullptr, nullptr, nullptr});
    return &items.back();
}

void checkItem(AVMenuItem item)
{
    if (item == nullptr)
        raiseHostError("No menu item");
}

}  // namespace

void resetMenubar(const std::vector<MenuContents>& menus)
{
    // This only takes the old menus off the bar. A handle to one still works, but lookups by name
    // no longer reach it or its items.
    menubar().menus.clear();
    for (const MenuContents& contents : menus) {
        allMenus().push_back({contents.name, {}, 0});
        AVMenu menu = &allMenus().back();
        for (const std::string& title : contents.itemTitles)
            menu->items.push_back(makeItem(title.c_str(), title.c_str(), nullptr));
        menubar().menus.push_back(menu);
    }
}

void resetMenubarToDefault() { resetMenubar({std::begin(defaultMenus), std::end(defaultMenus)}); }

AVMenubar viewerMenubar() { return &menubar(); }

const std::vector<AVMenu>& menubarMenus() { return menubar().menus; }

// The match is exact and the first menu of that name wins. The name must not be null;
// menubarAcquireMenuByName checks that beforehand.
AVMenu findMenu(const char* name)
{
    for (AVMenu menu : menubar().menus) {
        if (menu->name == name)
            return menu;
    }
    return nullptr;
}

// Searches only the menus on the bar, so an item from menuItemNew is not found until
// menuAddMenuItem has put it in one.
AVMenuItem findMenuItem(const char* name)
{
    for (AVMenu menu : menubar().menus) {
        for (AVMenuItem item : menu->items) {
            if (item->name == name)
                return item;
        }
    }
    return nullptr;
}

bool menuItemEnabled(AVMenuItem item)
{
    checkItem(item);
    // An item without a procedure for this counts as enabled; otherwise the procedure is asked
    // anew at each call.
    if (item->computeEnabled == nullptr)
        return true;
    return callbackProcedure<AVComputeEnabledProc>(item->computeEnabled)(item->enabledData) != 0;
}

// False means the item was disabled. An enabled item with no execute procedure still gives true,
// though nothing runs.
bool chooseMenuItem(AVMenuItem item)
{
    if (!menuItemEnabled(item))
        return false;
    if (item->execute != nullptr)
        callbackProcedure<AVExecuteProc>(item->execute)(item->executeData);
    return true;
}

AVMenubar HOSTCALL appGetMenubar() { return &menubar(); }

AVMenu HOSTCALL menubarAcquireMenuByName(AVMenubar bar, const char* name)
{
    if (bar != &menubar())
        raiseHostError("Unknown menu bar");
    if (name == nullptr)
        return nullptr;
    AVMenu menu = findMenu(name);
    // Each successful call adds one to the count and needs its own menuRelease.
    if (menu != nullptr)
        ++menu->acquired;
    return menu;
}

void HOSTCALL menuRelease(AVMenu menu)
{
    if (menu == nullptr || menu->acquired == 0)
        raiseHostError("Releasing a menu that was not acquired");
    // Reaching zero frees nothing: the count only catches releases without a matching acquire.
    --menu->acquired;
}

// The unnamed parameters are ignored, the menu among them: the new item belongs to no menu yet.
AVMenuItem HOSTCALL menuItemNew(const char* title, const char* name, AVMenu, ASBool, char, ASInt32, HostBitmap,
                                ASExtension owner)
{
    AVMenuItem item = nullptr;
    atBoundary([&] { item = makeItem(title != nullptr ? title : "", name != nullptr ? name : "", owner); });
    return item;
}

// A position past the last item, or a negative one, puts the item at the end.
void HOSTCALL menuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 position)
{
    if (menu == nullptr)
        raiseHostError("No menu");
    checkItem(item);
    atBoundary([&] {
        std::vector<AVMenuItem>& items = menu->items;
        // With three items, position 1 inserts before the second, while position 3 is not below
        // the size and appends.
        bool inside = position >= 0 && static_cast<std::size_t>(position) < items.size();
        items.insert(inside ? items.begin() + position : items.end(), item);
    });
}

void HOSTCALL menuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData)
{
    checkItem(item);
    // The callback and its client data are kept as a pair, and chooseMenuItem passes the data
    // back. A null callback clears the action.
    item->execute = proc;
    item->executeData = clientData;
}

void HOSTCALL menuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData)
{
    checkItem(item);
    item->computeEnabled = proc;
    item->enabledData = clientData;
}
