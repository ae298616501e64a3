// Copying a page of one document to the end of another.
#pragma once

#include "QpdfDocument.h"

// Appends a copy of the source page at `index`; with `bookmarks`, the
// bookmarks that point at it come along (QpdfOutlineMerge.h).
void insertPage(QpdfDocument& target, const std::shared_ptr<QpdfDocument>& source, ASInt32 index, bool bookmarks);
