// The bookmarks of a source document, indexed once by the page each points
// at, so that copying a page finds its bookmarks without walking the outline.
// Each is kept as the plain values an output's copy of it is made from.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/outline/OutlineEntry.h"

#include <cstddef>
#include <vector>

struct OutlineIndex {
    std::vector<OutlineEntry> entries;   // in outline order: every parent before its children
    ObjGenMap<std::vector<size_t>> entriesOfPage;
};

// Built on first use.
const OutlineIndex& outlineOf(QpdfDocument& doc);
