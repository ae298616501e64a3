// Opening a source: libqpdf reads its cross-reference data and trailer, and
// the page tree is read from the stored bytes where they serve, by libqpdf's
// walk otherwise; either way the document means the same.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

#include <memory>

// Opens a PDF read through the file; throws with a message that names the
// path and the reason.
std::shared_ptr<QpdfDocument> openQpdfDocument(const char* path);
