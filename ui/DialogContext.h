// How the plug-in uses the viewer's dialog manager: its suites acquired, and,
// while a dialog is made, its templates looked up in the plug-in's own module
// and its dialogs owned by the viewer's window.
#pragma once

#include "host/boundary/HostInterface.h"

extern const ADMDialogSuite* admDialogSuite;
extern const ADMItemSuite* admItemSuite;
extern const ADMWinHostSuite* admWinHostSuite;
extern ADMPluginRef dialogPluginRef;

// The viewer offers the dialog manager at all; without it no dialog code runs.
bool dialogManagerOffered();

// Asks for every suite of the dialog manager; each one given is held until
// releaseDialogSuites.
void acquireDialogSuites();
void releaseDialogSuites();

// The suites that every dialog needs were acquired.
bool dialogSuitesAcquired();

// While it lives, the dialog manager finds templates in the plug-in's module
// and makes the active view's window the owner of new dialogs; at its end both
// are as before. No host error may jump over it: see inDialogScope.
class DialogScope {
public:
    DialogScope();
    ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    ADMResourceAccess savedResourceAccess;
    HostWindow savedAppWindow;
};

// Runs a call of the dialog manager inside a DialogScope; a host error raised
// in it goes on to the viewer once the scope has ended.
void inDialogScope(void (*call)(void* data), void* data);
