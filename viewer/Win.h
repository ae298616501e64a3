// The stand-in's "Win" table: the viewer's main window, which owns modal dialogs.
#pragma once

#include "HostInterface.h"

// A stand-in window handle: the same value for every view, never a real window.
HostWindow viewerMainWindow();

const WinTable* viewerWinTable();
