// Document-level entries that hold for any part of the source: the document
// information, the XMP metadata, /Lang, /OutputIntents and /ViewerPreferences.
#pragma once

#include "viewer/pdf/parts/CarrySourceParts.h"

void carryDocumentItems(const SourceParts& parts);
