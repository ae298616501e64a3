// Which host function tables the stand-in viewer offers, and at which versions.
#pragma once

#include "host/boundary/HostInterface.h"

#include <vector>

// The versions at which the viewer offers each of its tables.
const std::vector<ASVersion>& viewerTableVersions();

// Offers every table of the viewer by name; tests change single ones afterwards
// with offerHostTable and withdrawHostTable.
void offerViewerTables();
