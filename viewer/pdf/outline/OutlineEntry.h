// A bookmark as the outline index keeps it: the plain values an output's copy
// of it is made from.
#pragma once

#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <string>

const size_t noOutlineEntry = static_cast<size_t>(-1);

struct OutlineEntry {
    size_t parent = noOutlineEntry;   // entry of the parent bookmark, or noOutlineEntry at the top
    std::string title;                // the title string's bytes; empty when it has none
    bool coloured = false;
    double colour[3] = {0, 0, 0};
    bool styled = false;
    long long style = 0;              // /F
    bool closed = false;              // a negative /Count
    QPDFObjGen page;                  // the page it leads to; (0, 0) when none
    std::string view;                 // the destination's items after the page, as PDF text, each after a space
};
