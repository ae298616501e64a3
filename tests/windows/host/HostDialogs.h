// "AcroViewSweetPea" of the Windows test host: the suite access, the plug-in's
// reference and resource access, and the dialog manager's Dialog, Item and Win
// Host suites. Dialogs are real Win32 dialogs built from the templates of the
// module that the plug-in set as its resource access.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

const AcroViewSweetPeaTable* hostSweetPeaTable();

// How the test script takes part while dialogs run.
struct DialogWatcher {
    // The dialog is on screen and waits for input; for a modal dialog this
    // runs inside the dialog's own message loop.
    void (*shown)(ADMDialogRef dialog);
    // The plug-in has had the dialog redrawn.
    void (*updated)(ADMDialogRef dialog);
};
void watchDialogs(DialogWatcher watcher);

HostWindow dialogWindow(ADMDialogRef dialog);
ASInt32 dialogTemplateId(ADMDialogRef dialog);

// One Modal or Create request and what came of it.
struct DialogRun {
    std::string name;
    ASInt32 templateId;
    ASInt32 style;
    bool modal;
    bool pluginRefMatched;     // the first argument was the plug-in's reference
    HostModule resourceModule; // where the template was looked for
    bool built;                // template found and window made
    HostWindow owner;          // owner window of the dialog
    ASInt32 initResult;
    ASInt32 result;            // Modal: the id that ended it
    bool destroyed;            // Create: Destroy was called
};
const std::vector<DialogRun>& dialogRuns();

// Suites acquired more often than released, with the difference ("name x2").
std::vector<std::string> suitesStillHeld();
ADMResourceAccess pluginResourceAccess();
HostWindow dialogAppWindow();

// Calls that a real dialog manager would not survive (null items, foreign
// references); they are refused and listed here.
const std::vector<std::string>& dialogManagerMisuses();
