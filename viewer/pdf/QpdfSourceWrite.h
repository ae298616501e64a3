// Writing an output that is not assembled yet straight from its source: the
// source's own objects, under a catalog and page tree of the output's, with
// links and bookmarks leading to the output's pages. What this changes in the
// source is undone once the output is written, or fails to be.
#pragma once

#include "QpdfDocument.h"

#include <functional>

// Writes a document's objects from its trailer on as the output file.
using WriteObjects = std::function<void(QPDF& objects)>;

// Writes the output through `write`; gives false, writing nothing, when the
// pages reach a page outside the output (other than through their links) or
// hold form fields: copying drops the one and gives the output the form that
// the other needs.
bool writeFromSource(DeferredPages& deferred, const WriteObjects& write);
