// The stand-in's "AcroViewSweetPea" table: the dialog manager's suites by name
// and version, and the plug-in's reference with its resource access
// (PlugInReference.h).
#pragma once

#include "host/boundary/HostInterface.h"

const AcroViewSweetPeaTable* viewerAcroViewSweetPeaTable();

// Tests take a suite away to reach the plug-in's handling of a missing one.
void setSuiteOffered(const char* name, bool offered);

// Acquisitions of the suite not yet released.
int suiteHoldCount(const char* name);
