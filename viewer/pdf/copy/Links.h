// Links between pages of one output. A plain copy turns a link to a page that
// is not copied yet into a link to nothing, so links are pointed again on save,
// when every page of the output is there.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

// True for a link annotation that leads within its own document.
bool isLocalLink(QPDFObjectHandle annotation);

// Remembers the links of a source page that lead within the source, paired
// with their copies on the target page.
void rememberLinks(CopiedSource& from, QPDFObjectHandle sourcePage, QPDFObjectHandle copiedPage);

// Before a save: every remembered link leads to the copy of its destination
// page in this output, or nowhere when that page is not in it.
void pointLinks(CopiedSource& from);
