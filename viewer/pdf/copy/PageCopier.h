// Copying pages from a source document into a target. Each source object is
// copied once per target; a reference to another page is not followed (it
// becomes null until links are pointed on save), and copied streams read
// their data from the source only when the target is written.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

// Copies the page with everything it refers to, less its parent and its
// annotations, and gives the copy, which is in no page tree yet.
QPDFObjectHandle copyPageObject(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle page);

// The copy of any other source object, made on first need; a page that it
// refers to is not followed.
QPDFObjectHandle copyObject(QpdfDocument& target, CopiedSource& from, QPDFObjectHandle object);

// The copy of a source page made as a page in this target, or null.
QPDFObjectHandle copyOfPage(const CopiedSource& from, QPDFObjGen page);
