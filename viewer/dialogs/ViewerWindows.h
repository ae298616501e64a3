// The stand-in's windows as the plug-in sees them: the frame window that owns
// modal dialogs (the "Win" table), and the window that the dialog manager
// makes the owner of new dialogs (the "ADM Win Host Suite").
#pragma once

#include "host/boundary/HostInterface.h"

const WinTable* viewerWinTable();
const ADMWinHostSuite* viewerWinHostSuite();

// The one window of the stand-in viewer; every view is shown in it.
HostWindow viewerFrameWindow();

// The owner of the dialogs made now.
HostWindow dialogAppWindow();
