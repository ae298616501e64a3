// Writing an output that is not assembled yet straight from its source: the
// source's own objects, under a catalog and page tree of the output's, with
// links and bookmarks leading to the output's pages. What this changes in the
// source is undone once the output is written, or fails to be.
#pragma once

#include "QpdfDocument.h"

#include <functional>

#include <qpdf/QPDFWriter.hh>

// Writes a document's objects from its trailer on as the output file, then
// hands the writer to `written`, which may look up what it wrote.
using WriteObjects = std::function<void(QPDF& objects, const std::function<void(QPDFWriter&)>& written)>;

// Writes the output through `write`. Gives false when the output cannot be
// written this way and what was written, if anything, is to be thrown away:
// its source has document-level parts (QpdfSourceParts.h) or its pages hold
// form fields, which copying carries over, or they reach a page outside the
// output other than through their links, which copying cuts.
bool writeFromSource(DeferredPages& deferred, const WriteObjects& write);
