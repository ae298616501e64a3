// How the user reaches the plug-in: its button on the viewer's tool bar, its
// item in the "Extensions" menu and its About item.
#pragma once

#include "host/boundary/HostInterface.h"

// The plug-in's tool button; empty until onInit makes it, never cleared.
extern AVToolButton toolButton;

// Adds the button, then the two menu items. False when a viewer call failed
// among the button steps; the menu items are then not made.
ASBool HOSTCALL onInit(void);

// Takes the button off the tool bar; the menu items stay. Always true.
ASBool HOSTCALL onUnload(void);

// Enables the command item: true exactly while a document view is active.
ASBool HOSTCALL isDocumentOpen(void* clientData);

// Shows the version note.
void HOSTCALL onAbout(void* clientData);

// The version note that onAbout shows.
extern const char aboutNote[];
