// A document's stored bytes where they may be read in place of libqpdf's
// reading of them: whether they serve, and where the file stores each object.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/StoredOffsets.h"

// Whether the source's stored bytes may be read in place of libqpdf's reading
// of them: it was read from a file without repairs, is not encrypted, and
// TOBRINEL_WRITER, which the differential checks set, does not name "libqpdf".
bool storedBytesServe(QpdfDocument& source);

// Where the source's file stores each object (StoredOffsets.h): asked by every
// output written from the source, made once, as libqpdf copies its whole
// table each time it is asked.
const StoredOffsets& storedOffsetsOf(QpdfDocument& source);
