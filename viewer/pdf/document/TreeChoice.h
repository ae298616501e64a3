// Choosing the part of an indexed tree (bookmarks, structure elements) that an
// output keeps: the entries listed under its pages, and all their ancestors.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The entries listed under the pages and every ancestor of them, in index
// order, where every parent comes before its children. `parentOf` gives an
// entry's parent, or static_cast<size_t>(-1) at the top.
template <class ParentOf>
std::vector<size_t> chooseWithAncestors(size_t entryCount, const ObjGenMap<std::vector<size_t>>& entriesOfPage,
                                        const std::vector<QPDFObjGen>& pages, ParentOf parentOf)
{
    std::vector<bool> chosen(entryCount, false);
    std::vector<size_t> entries;
    for (QPDFObjGen page : pages) {
        auto found = entriesOfPage.find(page);
        if (found == entriesOfPage.end())
            continue;
        for (size_t entry : found->second)
            for (size_t at = entry; at != static_cast<size_t>(-1) && !chosen[at]; at = parentOf(at)) {
                chosen[at] = true;
                entries.push_back(at);
            }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
