// Bookmarks that come along with pages: each output keeps the bookmarks of its
// own pages, with their parents, in the source outline's order. The outline is
// built on save, in one pass over the source's outline index.
#pragma once

#include "QpdfDocument.h"

#include <functional>

// A direct object made an indirect one of the document the bookmarks go into.
using MakeIndirect = std::function<QPDFObjectHandle(QPDFObjectHandle direct)>;

// The page that stands in the output for a source page, or null.
using PageInOutput = std::function<QPDFObjectHandle(QPDFObjGen)>;

// Adds to `outlines`, an outline root made by `make`, the bookmarks of
// `source` that point at `pages`, with the chain of their parents, each
// leading to the page that stands for its own. Gives the items it made.
std::vector<QPDFObjectHandle> addBookmarks(const MakeIndirect& make, QPDFObjectHandle outlines, QpdfDocument& source,
                                           const std::vector<QPDFObjGen>& pages, const PageInOutput& pageInOutput);

// Sets the /Count of the items under an outline root from the tree.
void countBookmarks(QPDFObjectHandle outlines);
