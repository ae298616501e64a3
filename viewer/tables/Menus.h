// The stand-in viewer's menu bar: named menus holding items that run an
// execute procedure when chosen, if their enable procedure allows.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

struct AVMenuItemRec {
    std::string title;
    std::string name;
    ASExtension owner;
    ASCallback execute;          // null: choosing does nothing
    void* executeData;
    ASCallback computeEnabled;   // null: always enabled
    void* enabledData;
};

struct AVMenuRec {
    std::string name;
    std::vector<AVMenuItem> items;
    int acquired;   // acquisitions not yet released
};

struct MenuContents {
    std::string name;
    std::vector<std::string> itemTitles;   // the viewer's own items
};

// Replaces the menus of the menu bar, in this order.
void resetMenubar(const std::vector<MenuContents>& menus);

// "File", "Extensions" and "AboutExtensions", as a viewer starts.
void resetMenubarToDefault();

AVMenubar viewerMenubar();
const std::vector<AVMenu>& menubarMenus();

// The menu of that name, or null; not acquired.
AVMenu findMenu(const char* name);

// The item of that language-independent name in any menu, or null.
AVMenuItem findMenuItem(const char* name);

// Asks the item's enable procedure.
bool menuItemEnabled(AVMenuItem item);

// Runs the execute procedure if the item is enabled, as choosing it does;
// false when it was disabled.
bool chooseMenuItem(AVMenuItem item);

// The menu operations of the "AcroView" table.
AVMenubar HOSTCALL appGetMenubar();
AVMenu HOSTCALL menubarAcquireMenuByName(AVMenubar menubar, const char* name);
void HOSTCALL menuRelease(AVMenu menu);
AVMenuItem HOSTCALL menuItemNew(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly,
                                char shortcut, ASInt32 flags, HostBitmap icon, ASExtension owner);
void HOSTCALL menuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 position);
void HOSTCALL menuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData);
void HOSTCALL menuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData);
