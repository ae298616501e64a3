// The logical structure tree of a tagged source document, indexed once by the
// page each element's content lies on, so that every output finds its own
// elements without walking the whole tree again.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/StoredExtents.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

const size_t noStructureElement = static_cast<size_t>(-1);

// A kid of a structure element: another element, marked content on a page
// (or in a stream drawn on it), or an object such as an annotation. Objects
// are named by their numbers: the index makes no libqpdf value for them.
struct StructureKid {
    enum Kind { element, content, object } kind = element;
    size_t child = noStructureElement;   // element: its entry, or none when it could not be read
    QPDFObjGen page;                     // content and object: the page it lies on
    QPDFObjGen stream;                   // content: the stream holding it when not the page's own; 0 0 otherwise
    int mcid = 0;                        // content: its marked-content id
    QPDFObjGen target;                   // object: the object itself
};

// An element as the outputs need it, read without a libqpdf value for it
// wherever it is stored as a plain dictionary.
struct StructureElement {
    size_t parent = noStructureElement;   // entry of the parent element, or noStructureElement at the top
    QPDFObjGen number;          // the element in the source; 0 0 when it is a direct object
    QPDFObjectHandle direct;    // the element when it is a direct object, which no number names
    QPDFObjGen storedParent;    // its /P when that is a reference; 0 0 otherwise
    QPDFObjGen page;            // its /Pg when that is a reference; 0 0 otherwise
    bool hasPage = false;       // it has a /Pg, whatever it is
    bool hasId = false;         // its /ID is a string, `id`
    std::string id;
    bool holdsOthers = false;   // it has keys other than an element's own (/Ref, other writers' keys)
    std::vector<StructureKid> kids;
    // Its /K reads as it stands: every kid was read and is on the page it
    // names itself, or on the element's own /Pg. Only such an element can
    // serve an output unchanged.
    bool kidsAsStored = true;
    // Where the source stores it, when it was read from the stored bytes; 0 otherwise.
    unsigned long long storedAt = 0;
    // libqpdf holds it as made from the stored bytes, before an output changes it in place.
    bool resolved = false;
};

// What an element says of itself. Its place in the tree (/P, /K, /Pg) is the
// output's own, and /Ref may lead to elements that are not kept.
inline constexpr const char* elementKeys[] = {"/Type", "/S",   "/ID", "/A",  "/C",          "/R",  "/T",
                                              "/Lang", "/Alt", "/E",  "/AF", "/ActualText", "/NS", "/PhoneticAlphabet",
                                              "/Phoneme"};

// Whether an element's key is one of those or of its place in the tree.
bool isOwnElementKey(std::string_view key);

struct StructureIndex {
    QPDFObjectHandle root;                     // the source's /StructTreeRoot; null when untagged
    std::vector<StructureElement> elements;    // in the tree's order: every parent before its kids
    ObjGenMap<std::vector<size_t>> elementsOfPage;   // elements with content of their own on the page
    // Each page's /StructParents and each annotation's /StructParent where
    // it has one: its number, or -1 when that is no integer.
    ObjGenMap<long long> numberOf;
    ObjGenMap<std::vector<QPDFObjGen>> numberedAnnotations;   // by page, those with a /StructParent
    StoredExtents scanned;   // the objects of the tree read from the stored bytes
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
