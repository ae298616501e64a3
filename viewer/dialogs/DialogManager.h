// The stand-in viewer's dialog manager: dialogs built from the templates in a
// plug-in's module, their items, and the "ADM Dialog Suite" and "ADM Item
// Suite" through which the plug-in works them. What the user sees and does is
// left to the current DialogUser.
#pragma once

#include "host/boundary/HostInterface.h"
#include "viewer/dialogs/DialogTemplate.h"

#include <memory>
#include <string>
#include <vector>

// No such item: a dialog without a default or cancel item, or one that could not be shown.
const ASInt32 noItem = -1;

struct ADMItemRec {
    ADMDialogRec* dialog;
    TemplateItem shape;
    std::string text;
    bool checked;
    ASInt32 units;   // 0: numbers as plain whole numbers
    ADMItemNotifyProc notify;
};

struct ADMDialogRec {
    std::string name;
    ASInt32 templateId;
    DialogTemplate shape;
    std::string title;
    bool modal;
    HostWindow owner;
    ASInt32 defaultItem;
    ASInt32 cancelItem;
    std::vector<std::unique_ptr<ADMItemRec>> items;   // template order
    bool ended;
    ASInt32 endedBy;
};

// What the user did to an item; the stand-in only ever reports a press.
struct ADMNotifierRec {
};

const ADMDialogSuite* viewerDialogSuite();
const ADMItemSuite* viewerItemSuite();

// The dialogs on screen, oldest first.
const std::vector<const ADMDialogRec*>& shownDialogs();

// The first item of that number, or null.
const ADMItemRec* findItem(const ADMDialogRec& dialog, ASInt32 itemId);
