// The stand-in's "AcroViewSweetPea" table: the dialog manager's suites by name
// and version, and the plug-in's reference with its resource access (the
// module whose templates the dialog manager looks up for it).
#pragma once

#include "host/boundary/HostInterface.h"

struct ADMPluginRec {
    ADMResourceAccess resourceAccess;   // null until the plug-in sets it: no templates of its own
};

const AcroViewSweetPeaTable* viewerAcroViewSweetPeaTable();

// Null for a reference that is not the plug-in's.
ADMResourceAccess resourceAccessOf(ADMPluginRef plugin);

// Tests take a suite away to reach the plug-in's handling of a missing one.
void setSuiteOffered(const char* name, bool offered);

// Acquisitions of the suite not yet released.
int suiteHoldCount(const char* name);
