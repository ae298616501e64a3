// Pages as the viewer hands them out: by zero-based index, with the media box
// in 16.16 fixed point.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

// The keys a page takes from the nearest node above it that holds them,
// where it has none of its own.
inline constexpr const char* inheritedPageKeys[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// How many pages the document has.
size_t pageCount(const QpdfDocument& doc);

// The object number of the page at a zero-based index; throws when there is none.
QPDFObjGen pageNumberAt(const QpdfDocument& doc, ASInt32 index);

// The page at a zero-based index; throws when there is none. Where the page
// tree was read from the stored bytes, libqpdf makes its object now.
QPDFObjectHandle pageAt(const QpdfDocument& doc, ASInt32 index);

// The page's media box, inherited through the page tree and normalised as
// readers do (llx < urx, lly < ury): left llx, top ury, right urx, bottom lly,
// in the page's own units. Throws when the page has no usable box: none, not
// four finite numbers, no width or height, or beyond what 16.16 can hold.
ASFixedRect mediaBoxOf(const QpdfDocument& doc, ASInt32 index);

// How many points one unit of the page's boxes is: its /UserUnit when that is
// a positive finite number (user units are not inherited), 1 otherwise.
double userUnitOf(const QpdfDocument& doc, ASInt32 index);

// The page's /Annots, null where it has none: a page read from the stored
// bytes without any is not read through libqpdf.
QPDFObjectHandle annotationsAt(const QpdfDocument& doc, ASInt32 index);

// The values the page takes from the nodes above it where they are not in
// libqpdf's object of it: pages read from the stored bytes are written with
// them, without their being pushed into them (pushInheritedToPages).
std::vector<QPDFObjectHandle> inheritedValuesOf(const QpdfDocument& doc, ASInt32 index);

// Before the document's own page list changes: libqpdf lists its pages, as
// it does for a document it walked.
void listPagesInLibqpdf(QpdfDocument& doc);

// True for a page or an inner node of a page tree.
bool isPageTreeNode(QPDFObjectHandle object);

// The inner nodes of the document's page tree, with the pages whose /Parent is
// not the node they hang under: whatever reaches a page reaches one of these.
// Found on first use.
const std::vector<QPDFObjGen>& pageTreeNodes(QpdfDocument& doc);

// Pages then carry what they inherit from the page tree, as an output's must,
// before libqpdf's objects of them are copied or written; notes first in
// `pagesAsStored` whether any inherits anything, where libqpdf walked the tree.
void pushInheritedToPages(QpdfDocument& doc);
