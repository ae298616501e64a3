// Annotations that name one another: a reply the annotation it answers
// (/IRT), a markup annotation its pop-up (/Popup), a pop-up its markup
// annotation (/Parent). An output takes only the annotations of its own
// pages; a reference to one on another page would carry that page's comment
// along, on no page, so it goes.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

#include <functional>
#include <string>
#include <vector>

// The page's annotations; none when /Annots is no array.
std::vector<QPDFObjectHandle> annotationsOf(QPDFObjectHandle page);

// Calls `cut` with each annotation of the pages and each of its keys that
// names an annotation that does not come along: one that no page of `pages`
// lists in its /Annots and whose /P is none of them either.
void findReferencesLeaving(const std::vector<QPDFObjectHandle>& pages,
                           const std::function<void(QPDFObjectHandle annotation, const std::string& key)>& cut);
