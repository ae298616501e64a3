// Bookmarks that come along with pages: each output keeps the bookmarks of its
// own pages, with their parents, in the source outline's order. The outline is
// planned on save, in one pass over the source's outline index, and made as
// libqpdf objects or written as text from the plan.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/TextObjects.h"

#include <functional>
#include <memory>

// A direct object made an indirect one of the document the bookmarks go into.
using MakeIndirect = std::function<QPDFObjectHandle(QPDFObjectHandle direct)>;

// The page that stands in the output for a source page, or null.
using PageInOutput = std::function<QPDFObjectHandle(QPDFObjGen)>;

const size_t noPlannedItem = static_cast<size_t>(-1);

// The bookmarks an output keeps and their places among each other; an item's
// links are positions in `items`, noPlannedItem for none.
struct OutlinePlan {
    struct Item {
        size_t entry;   // in the source's outline index
        size_t parent, first, last, next, prev;
        long long count;         // the items shown below it, negative when closed; 0: no /Count
        QPDFObjectHandle page;   // the page it leads to in the output, or null
        QPDFObjGen pageNumber;   // its number; (0, 0) when none
    };
    QpdfDocument* source;   // whose outline index the entries are of
    std::vector<Item> items;
    size_t first = noPlannedItem;
    size_t last = noPlannedItem;
    long long count = 0;   // the root's
};

// The bookmarks of `source` that point at `pages`, with the chain of their
// parents, each leading to the page that stands for its own.
std::shared_ptr<OutlinePlan> planBookmarks(QpdfDocument& source, const std::vector<QPDFObjGen>& pages,
                                           const PageInOutput& pageInOutput);

// Adds to `outlines`, an outline root made by `make`, the items of the plan
// as libqpdf objects. Gives the items it made.
std::vector<QPDFObjectHandle> addBookmarks(const MakeIndirect& make, QPDFObjectHandle outlines, const OutlinePlan& plan);

// Sets the /Count of the items under an outline root from the tree.
void countBookmarks(QPDFObjectHandle outlines);

// The outline root and its items as objects written as text, the root first,
// in the numbers reserved from `first` on.
TextObjects bookmarksAsText(const std::shared_ptr<OutlinePlan>& plan, QPDFObjGen first);
