// Saving a document as a complete new file.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

// Writes the whole document to a temporary file beside `path` and renames it
// over `path`, so that a failed save leaves no half-written file; throws with
// a message that names the path and the reason.
void saveDocument(QpdfDocument& doc, const char* path);
