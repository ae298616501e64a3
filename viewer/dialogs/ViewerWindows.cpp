/*
 * Holds the viewer's single frame window and the current owner for new dialogs. The owner starts
 * as the frame and changes when the plug-in sets another through the suite, while the modal parent
 * stays the frame for every document.
 */
#include "viewer/dialogs/ViewerWindows.h"

namespace {

struct ViewerWindow {
    int unused;
};

ViewerWindow frame;
HostWindow appWindow = &frame;

HostWindow HOSTCALL appGetModalParent(AVDoc) { return &frame; }

HostWindow HOSTCALL getAppWindow() { return appWindow; }

void HOSTCALL setAppWindow(HostWindow window) { appWindow = window; }

const WinTable winTable = {appGetModalParent};
const ADMWinHostSuite winHostSuite = {getAppWindow, setAppWindow};

}  // namespace

const WinTable* viewerWinTable() { return &winTable; }

const ADMWinHostSuite* viewerWinHostSuite() { return &winHostSuite; }

HostWindow viewerFrameWindow() { return &frame; }

HostWindow dialogAppWindow() { return appWindow; }
