// The scope in which the plug-in uses the viewer's dialog manager: its suites
// acquired, its templates looked up in the plug-in's own module, and its
// dialogs owned by the viewer's window.
#pragma once

#include "HostInterface.h"

extern const ADMDialogSuite* admDialogSuite;
extern const ADMItemSuite* admItemSuite;
extern const ADMWinHostSuite* admWinHostSuite;
extern ADMPluginRef dialogPluginRef;

class DialogScope {
public:
    // A null view means the active one; a null module means the plug-in's own.
    DialogScope(AVDoc view, HostModule module);
    virtual ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    HostModule module;
    ADMResourceAccess savedResourceAccess;
    HostWindow savedAppWindow;
};

extern DialogScope* currentDialogScope;

// The viewer offers the dialog manager at all; without it no dialog code runs.
bool dialogManagerOffered();

// The suites that every dialog needs were acquired.
bool dialogSuitesAcquired();

void openDialogContext();
void endDialogScope();
void releaseDialogSuites();
void closeDialogContext();
