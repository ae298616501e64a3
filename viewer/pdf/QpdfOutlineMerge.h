// Bookmarks that come along with copied pages: each output keeps the bookmarks
// of its own pages, with their parents, in the source outline's order.
#pragma once

#include "QpdfDocument.h"

// Brings the bookmarks that point at the copied source page, and the chain of
// their parents, into the target's outline.
void mergeBookmarks(QpdfDocument& target, CopiedSource& from, QPDFObjGen sourcePage);

// Before a save: every bookmark brought in from `from` points at the copy of
// its page in the target, or nowhere when that page is not there.
void pointBookmarks(CopiedSource& from);

// Before a save: sets the /Count of the target's outline items from the tree.
void countBookmarks(QpdfDocument& target);
