// An output's parent tree written as text by the stored-bytes writer: a
// /Nums entry per page, annotation or stream with tagged content, which as
// libqpdf values would cost several times more to make, walk and serialise.
#pragma once

#include "viewer/pdf/document/TextObjects.h"

#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <vector>

// The tree's /Nums, keys ascending: each leads to the element of an object,
// or to a list of elements by marked-content id. Elements go by their numbers
// in the source; 0 0 stands for none.
struct ParentTreeNumbers {
    std::vector<long long> keys;
    std::vector<bool> lists;           // by key: a list, or one object's element
    std::vector<size_t> ends;          // by key: where its elements end in `elements`
    std::vector<QPDFObjGen> elements;

    void add(long long key, bool list)
    {
        keys.push_back(key);
        lists.push_back(list);
    }
    void close() { ends.push_back(elements.size()); }
};

// A block of one object, the tree itself, reserved at `first`.
TextObjects parentTreeAsText(QPDFObjGen first, ParentTreeNumbers numbers);
