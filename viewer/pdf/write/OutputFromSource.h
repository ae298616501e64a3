// Writing an output that is not assembled yet straight from its source: the
// source's own objects, under a catalog and page tree of the output's, with
// links and bookmarks leading to the output's pages and the source's
// document-level parts restricted to them. What this changes in the source is
// undone once the output is written, or fails to be.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/outline/OutlineMerge.h"
#include "viewer/pdf/write/NewParents.h"

#include <functional>


// The objects an output is written from: the source's, its trailer leading
// to the output's catalog.
struct OutputObjects {
    QPDF& objects;
    // The objects made or changed for this output, by number; null when a
    // change fell inside a direct object, which no number names.
    const ObjectNumberSet* changed;
    const std::vector<TextObjects>& text;   // the made objects to be written as text
    // Among those changed, the pages whose only change is their /Parent, to
    // the output's page tree, where each such page is as its file stores it;
    // null otherwise.
    const NewParents* newParents = nullptr;
    // Those pages were left as they are in `objects`, their source /Parent
    // in place: only their stored bytes, the new one put in, mean the output's.
    bool parentsLent = false;
    // The objects made for the values those pages inherit and share, by
    // their place among the source's (StoredPages::sharedValues); 0 0 for
    // those that no page of the output takes.
    const std::vector<QPDFObjGen>* inheritedValues = nullptr;
};

// Whether the writer wrote the source object of that number.
using WasWritten = std::function<bool(QPDFObjGen)>;

// Hands a test of what the writer wrote, or is about to write, and gives
// false when that output is to be thrown away, or not written at all.
using WrittenCheck = std::function<bool(const WasWritten&)>;

// Writes the objects reachable from the trailer as the output file, handing
// `written` a test of what it wrote: before it writes, if it can tell.
using WriteObjects = std::function<void(const OutputObjects& output, const WrittenCheck& written)>;

// Writes the output through `write`. Gives false when the output cannot be
// written this way and what was written, if anything, is to be thrown away:
// its objects reach a page outside the output other than through its links
// and its form's restricted fields, which copying cuts.
// The objects that the output makes (catalog, page tree, bookmarks, ...) are
// made in the source by `make`, which numbers them as its writer needs; the
// bookmarks are written as text when `reserve` is given (TextObjects.h), and
// then pages read from the stored bytes as their file stores them are lent
// their new /Parent (OutputObjects::parentsLent) instead of being changed.
bool writeFromSource(DeferredPages& deferred, const MakeIndirect& make, const ReserveText& reserve,
                     const WriteObjects& write);
