// The stand-in viewer's tool bar: its own buttons in order, with room for
// those that plug-ins add.
#pragma once

#include "host/boundary/HostInterface.h"

#include <cstddef>
#include <string>
#include <vector>

struct AVToolButtonRec {
    ASAtom name;
    HostBitmap icon;
    ASCallback execute;     // null: pressing does nothing
    void* executeData;
    std::string helpText;
};

// Empties the bar and puts the viewer's own buttons on it, in this order.
void resetToolBar(const std::vector<std::string>& buttonNames);

// The bar as a viewer starts: its tools, then "endToolsGroup" and what follows it.
void resetToolBarToDefault();

// A bar that holds this many buttons: adding one more fails like any host call.
void limitToolBar(std::size_t buttons);

AVToolBar viewerToolBar();
const std::vector<AVToolButton>& toolBarButtons();

// The button of that name on the bar, or null.
AVToolButton findToolButton(const char* name);

// Runs the button's execute procedure with its client data, as a click does.
void pressToolButton(AVToolButton button);

// The tool-bar operations of the "AcroView" table.
AVToolBar HOSTCALL appGetToolBar();
AVToolButton HOSTCALL toolBarGetButtonByName(AVToolBar toolBar, ASAtom name);
AVToolButton HOSTCALL toolButtonNew(ASAtom name, HostBitmap icon, ASBool longOnly, ASBool marked);
void HOSTCALL toolBarAddButton(AVToolBar toolBar, AVToolButton button, ASBool before, AVToolButton neighbour);
void HOSTCALL toolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData);
void HOSTCALL toolButtonSetHelpText(AVToolButton button, const char* text);
void HOSTCALL toolButtonRemove(AVToolButton button);
