// Writing an output that is not assembled yet straight from its source: the
// source's own objects, under a catalog and page tree of the output's, with
// links and bookmarks leading to the output's pages and the source's
// document-level parts restricted to them. What this changes in the source is
// undone once the output is written, or fails to be.
#pragma once

#include "QpdfDocument.h"

#include <functional>

#include <qpdf/QPDFWriter.hh>

// Writes a document's objects from its trailer on as the output file, then
// hands the writer to `written`, which may look up what it wrote.
using WriteObjects = std::function<void(QPDF& objects, const std::function<void(QPDFWriter&)>& written)>;

// Writes the output through `write`. Gives false when the output cannot be
// written this way and what was written, if anything, is to be thrown away:
// its objects reach a page outside the output other than through its links
// and its form's restricted fields, which copying cuts.
bool writeFromSource(DeferredPages& deferred, const WriteObjects& write);
