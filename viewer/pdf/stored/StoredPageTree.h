// The page tree read from the stored bytes as plain records, with no libqpdf
// value for any page: libqpdf's walk of the tree parses every page
// dictionary into heap objects, which at 100,000 pages was most of an
// opening's time and memory.
#pragma once

#include "viewer/pdf/document/PageRecord.h"
#include "viewer/pdf/document/StoredExtents.h"
#include "viewer/pdf/document/StoredOffsets.h"
#include "viewer/pdf/source/StoredBytes.h"

#include <qpdf/QPDFObjGen.hh>

#include <deque>
#include <vector>

struct StoredPageTree {
    std::vector<PageRecord> pages;   // in the tree's order
    std::vector<QPDFObjGen> nodes;   // its inner nodes, the root first
    // Some node holds what pages inherit (/Resources, /MediaBox, /CropBox,
    // /Rotate): libqpdf's objects of the pages are then not what an output's
    // must be until what they inherit is pushed into them.
    bool inherits = false;
    // Each page's extent, references and /Parent, as the writer's scan would
    // find them, and what it inherits to be written after its /Parent, the
    // references that holds among the page's.
    StoredExtents scanned;
    std::deque<InheritedEntries> inheritedEntries;   // `scanned` points into it
    std::vector<SharedValue> sharedValues;
};

// Reads the tree whose root the catalog's /Pages names. False, with the
// tree left half read, wherever libqpdf might read it otherwise or have a
// word to say: any object not stored whole in the file (object streams
// among them), any value that is not plainly well formed (a name with #
// escapes, a duplicated key, a comment, a bare word), a kid that is not a
// reference, a node or page met twice, a /Type that is not /Pages or /Page
// as its /Kids would have it, a /Parent that is not the node a kid hangs
// under (the root: none), a box or user unit that is a reference, a tree
// deeper than libqpdf's own check allows.
bool readStoredPageTree(const StoredBytes& stored, const StoredOffsets& offsets, QPDFObjGen root,
                        StoredPageTree& tree);
