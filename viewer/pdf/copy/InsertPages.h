// Appending a page of one document to another. An output that receives the
// pages of one source, each once, is only noted down and written straight from
// that source on save; the pages are copied in as soon as it takes anything
// else, or anything else is done to it.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

// Appends the source page at `index`; with `bookmarks`, the bookmarks that
// point at it come along when the target is saved (OutlineMerge.h).
void insertPage(QpdfDocument& target, const std::shared_ptr<QpdfDocument>& source, ASInt32 index, bool bookmarks);

// Copies in the pages noted down for the document, so that it holds them as
// its own; does nothing for a document that holds its pages already.
void makeReal(QpdfDocument& doc);
