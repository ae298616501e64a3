// The plug-in's comparison of output names where case does not count, run on
// Windows itself: it is built into this host from the plug-in's own sources.
#pragma once

void checkNameFolding();
