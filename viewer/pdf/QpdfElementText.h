// A structure element that an output changes in place (it loses kids, or its
// parent is the output's own root), written as text under its own number by
// the stored-bytes writer: as libqpdf values, its /K of hundreds of kids
// would be made, walked and serialised for every output.
#pragma once

#include "QpdfStructureIndex.h"
#include "TextObjects.h"

#include <string>
#include <vector>

struct ElementText {
    QPDFObjGen number;      // the element's own
    std::string entries;    // its keys other than /P, /K and /Pg, each "key value "
    std::vector<QPDFObjGen> entryReferences;   // the objects they refer to
    QPDFObjGen parent;
    QPDFObjGen page;        // 0 0 for none
    // Its kids in order, an element's by its number in `target`.
    std::vector<StructureKid> kids;
};

// `element`'s entries other than /P, /K and /Pg that an element keeps
// (elementKeys), as `ElementText::entries` holds them.
void appendElementEntries(QPDFObjectHandle element, ElementText& text);

// A block of one object written in place of the element's stored form.
TextObjects elementAsText(ElementText element);
