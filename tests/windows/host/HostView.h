// "AcroView" and "Win" of the Windows test host: alerts, the active document,
// the tool bar and menus with their execute and enable callbacks, and the
// host's own top-level window that owns modal dialogs.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

const AcroViewTable* hostAcroViewTable();
const WinTable* hostWinTable();

// A real top-level window of the host, made on first use.
HostWindow hostMainWindow();

// Makes a view of the document the active one; null: no document is open.
void setActiveDocument(PDDoc doc);

struct AVToolButtonRec {
    std::string name;
    HostBitmap icon;
    std::string helpText;
    ASCallback execute;
    void* executeData;
};

struct AVMenuItemRec {
    std::string title;
    std::string name;
    ASExtension owner;
    ASCallback execute;
    void* executeData;
    ASCallback computeEnabled;
    void* enabledData;
};

struct AVMenuRec {
    std::string name;
    std::vector<AVMenuItemRec*> items;
    int timesHeld;  // acquired and not yet released
};

// Names of the buttons on the tool bar, in order.
std::vector<std::string> toolBarButtonNames();
// The button of that name on the tool bar, or null.
AVToolButtonRec* toolBarButton(const std::string& name);
// A menu of the menu bar, or null.
AVMenuRec* hostMenu(const std::string& name);

// Runs an execute callback, as pressing the button or choosing the item does.
void runExecuteCallback(ASCallback callback, void* clientData);
// Asks an enable callback; true when there is none.
bool askComputeEnabled(ASCallback callback, void* clientData);

const std::vector<std::string>& alertNotes();
const std::vector<std::string>& alertQuestions();
