// Writing an output from the source's stored bytes. The output keeps the
// source's object numbers, so every object it takes unchanged is copied as
// the source stores it, its references still right; only the objects made or
// changed for the output are serialised, by libqpdf. The numbers it does not
// use are free entries of a compressed cross-reference stream.
#pragma once

#include "QpdfDocument.h"
#include "StoredBytes.h"

#include <qpdf/PDFVersion.hh>
#include <qpdf/Pipeline.hh>

struct StoredOutput {
    QPDF& objects;               // the source, its trailer leading to the output's catalog
    const ObjGenSet& changed;    // the objects made or changed for the output
    const StoredBytes& stored;   // the bytes `objects` was read from
    PDFVersion version;          // at least; a cross-reference stream needs 1.5
    const char* path;            // the file written, for whoever follows the save
};

// Writes the objects reachable from the trailer's /Root and /Info, found
// through dictionaries and arrays alone (stream data is never read to decide),
// and notes them in `written`. Gives false, having written what is to be
// thrown away, when the output is not one that this writer can write: an
// object is not where the cross-reference data puts it or does not end as an
// object ends, a changed object is a stream, the version needs an extension
// level declared, or libqpdf warned while reading the objects.
bool writeStoredObjects(const StoredOutput& output, Pipeline& sink, ObjGenSet& written);
