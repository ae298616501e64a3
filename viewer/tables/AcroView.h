// The stand-in's "AcroView" table: alerts, the active document, and the
// tool bar and menus the user works with.
#pragma once

#include "host/boundary/HostInterface.h"

const AcroViewTable* viewerAcroViewTable();
