// Destinations of links and bookmarks: where in its own document one goes,
// and how a copy in another document is pointed at a page there.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <string>

struct Destination {
    QPDFObjGen page;          // the page it reaches; (0, 0) when none
    QPDFObjectHandle view;    // the explicit destination; its items after the page say how to show it
};

// The document's named destinations, looked up without copying them.
struct NamedDestinations {
    QPDFObjectHandle dests;                          // the catalog's /Dests dictionary
    std::unique_ptr<QPDFNameTreeObjectHelper> tree;  // the /Names /Dests tree, when there is one
};

// True when a link annotation or outline item leads somewhere in its own
// document: a /Dest, or a GoTo action.
bool hasLocalDestination(QPDFObjectHandle holder);

// Where such a holder of `doc` leads, named destinations resolved.
Destination destinationOf(QpdfDocument& doc, QPDFObjectHandle holder);

// The destination's items after the page as PDF text, each after a space,
// as explicit destinations copied from it give them.
std::string viewText(const Destination& destination);

// Makes the holder lead to `page` as the destination says, through an
// explicit /Dest; or, with a null page, nowhere.
void pointAt(QPDFObjectHandle holder, QPDFObjectHandle page, const Destination& destination);
