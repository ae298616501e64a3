// A structure element that an output changes in place (it loses kids, or its
// parent is the output's own root), written as text under its own number by
// the stored-bytes writer: as libqpdf values, its /K of hundreds of kids
// would be made, walked and serialised for every output.
#pragma once

#include "viewer/pdf/document/TextObjects.h"
#include "viewer/pdf/document/StoredExtents.h"
#include "viewer/pdf/stored/StoredPlainDictionary.h"
#include "viewer/pdf/structure/StructureIndex.h"

#include <vector>

struct ElementText {
    QPDFObjGen number;      // the element's own
    KeptText entries;       // its keys other than /P, /K and /Pg, each "key value "
    QPDFObjGen parent;
    QPDFObjGen page;        // 0 0 for none
    // Its kids in order, an element's by its number in `target`.
    std::vector<StructureKid> kids;
};

// An element's keys other than /P, /K and /Pg that it keeps (elementKeys),
// as `ElementText::entries` holds them: as stored, or as libqpdf holds them.
KeptText elementEntries(const PlainDictionary& stored);
KeptText elementEntries(QPDFObjectHandle element);

// A block of one object written in place of the element's stored form.
TextObjects elementAsText(ElementText element);
