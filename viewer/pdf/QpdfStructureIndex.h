// The logical structure tree of a tagged source document, indexed once by the
// page each element's content lies on, so that every output finds its own
// elements without walking the whole tree again.
#pragma once

#include "QpdfDocument.h"

#include <cstddef>
#include <string>
#include <vector>

const size_t noStructureElement = static_cast<size_t>(-1);

// A kid of a structure element: another element, marked content on a page
// (or in a stream drawn on it), or an object such as an annotation.
struct StructureKid {
    enum Kind { element, content, object } kind = element;
    size_t child = noStructureElement;   // element: its entry, or none when it could not be read
    QPDFObjectHandle page;               // content and object: the page it lies on
    QPDFObjectHandle stream;             // content: the stream holding it when not the page's own
    int mcid = 0;                        // content: its marked-content id
    QPDFObjectHandle target;             // object: the object itself
};

struct StructureElement {
    size_t parent;              // entry of the parent element, or noStructureElement at the top
    QPDFObjectHandle item;      // the element in the source
    // Its keys as read, from the source's stored bytes where they serve:
    // asked here, they cost no parse of `item` by libqpdf.
    QPDFObjectHandle keys;
    std::vector<StructureKid> kids;
    // Its /K reads as it stands: every kid was read and is on the page it
    // names itself, or on the element's own /Pg. Only such an element can
    // serve an output unchanged.
    bool kidsAsStored = true;
};

struct StructureIndex {
    QPDFObjectHandle root;                     // the source's /StructTreeRoot; null when untagged
    std::vector<StructureElement> elements;    // in the tree's order: every parent before its kids
    ObjGenMap<std::vector<size_t>> elementsOfPage;   // elements with content of their own on the page
    // Some of the tree could not be read: loops, missing objects, content on
    // no page, numbers that lead nowhere.
    bool damaged = false;
    bool damageTold = false;
};

// Built on first use.
StructureIndex& structureOf(QpdfDocument& doc);

// True once for a document whose tree was indexed and found damaged, so that
// the damage is told once, however many outputs it touches.
bool takeStructureDamage(QpdfDocument& doc);
