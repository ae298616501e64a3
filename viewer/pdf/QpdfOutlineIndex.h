// The bookmarks of a source document, indexed once by the page each points
// at, so that copying a page finds its bookmarks without walking the outline.
#pragma once

#include "QpdfDestinations.h"

#include <cstddef>
#include <vector>

const size_t noOutlineEntry = static_cast<size_t>(-1);

struct OutlineEntry {
    size_t parent;              // entry of the parent bookmark, or noOutlineEntry at the top
    QPDFObjectHandle item;      // the outline item in the source, or a direct copy of it
    Destination destination;
};

struct OutlineIndex {
    std::vector<OutlineEntry> entries;   // in outline order: every parent before its children
    ObjGenMap<std::vector<size_t>> entriesOfPage;
};

// Built on first use.
const OutlineIndex& outlineOf(QpdfDocument& doc);
