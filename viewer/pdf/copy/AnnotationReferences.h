// Annotations that name one another: a reply the annotation it answers
// (/IRT), a markup annotation its pop-up (/Popup), a pop-up its markup
// annotation (/Parent). An output takes only the annotations of its own
// pages; a reference to one on another page would carry that page's comment
// along, on no page, so it goes; and an output that reaches one by any
// other way is copied, where it is cut.
#pragma once

#include "viewer/pdf/document/ObjectNumberSet.h"
#include "viewer/pdf/document/QpdfDocument.h"

#include <functional>
#include <string>
#include <vector>

// The page's annotations; none when /Annots is no array.
std::vector<QPDFObjectHandle> annotationsOf(QPDFObjectHandle page);
// The same of the document's page at a zero-based index.
std::vector<QPDFObjectHandle> annotationsOf(const QpdfDocument& doc, ASInt32 index);

// Calls `cut` with each annotation of the document's pages at `pages`
// (zero-based indexes) and each of its keys that names an annotation that
// does not come along: one that no page of `pages` lists in its /Annots and
// whose /P is none of them either.
void findReferencesLeaving(const QpdfDocument& doc, const std::vector<ASInt32>& pages,
                           const std::function<void(QPDFObjectHandle annotation, const std::string& key)>& cut);

// The annotations that pages of the document other than `pages` list in
// their /Annots and none of `pages` does. What each page lists is read once.
std::vector<QPDFObjGen> annotationsLeftOut(QpdfDocument& doc, const ObjectNumberSet& pages);

// Before a save: the copies of the source's annotations that the target's
// pages leave out are null wherever the copies refer to them.
void cutAnnotationsLeftOut(QpdfDocument& target, CopiedSource& from);
