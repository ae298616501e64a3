// The stand-in's "AcroSupport" table: the default file system and its path
// objects, which are NUL-terminated platform path texts allocated here.
#pragma once

#include "host/boundary/HostInterface.h"

const AcroSupportTable* viewerAcroSupportTable();

// The atom of the path type whose text is a platform path (cstringPathType).
ASAtom cstringAtom();
