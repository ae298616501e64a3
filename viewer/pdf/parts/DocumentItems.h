// Document-level entries that hold for any part of the source: the document
// information, the XMP metadata, /Lang, /OutputIntents and /ViewerPreferences.
#pragma once

#include "viewer/pdf/document/SourceParts.h"

void carryDocumentItems(const SourceParts& parts);
