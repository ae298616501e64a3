#include "Win.h"

namespace {

// Its address is the handle; nothing looks inside it.
char mainWindow;

HostWindow HOSTCALL appGetModalParent(AVDoc) { return viewerMainWindow(); }

const WinTable winTableInstance = {appGetModalParent};

}  // namespace

HostWindow viewerMainWindow() { return &mainWindow; }

const WinTable* viewerWinTable() { return &winTableInstance; }
