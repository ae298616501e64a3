// Copying a page of one document to the end of another.
#pragma once

#include "QpdfDocument.h"

// Appends a copy of the source page at `index`; with `bookmarks`, the
// bookmarks that point at it come along (OutlineMerge.h).
void insertPage(PDDocRec& target, const std::shared_ptr<PDDocRec>& source, ASInt32 index, bool bookmarks);
