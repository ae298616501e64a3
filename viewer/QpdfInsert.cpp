/*
 * Appends a page through libqpdf, then completes the copy with annotations, form fields, links
 * and, when asked, bookmarks.
 */
#include "QpdfInsert.h"

#include "OutlineMerge.h"
#include "QpdfLinks.h"
#include "QpdfPages.h"

namespace {

// The reference given back points into a vector. A later call that adds another source may move
// the elements, so it must not be kept across calls.
CopiedSource& copiedSourceFor(PDDocRec& target, const std::shared_ptr<PDDocRec>& source)
{
    for (CopiedSource& from : target.copiedSources)
        if (from.source == source)
            return from;
    target.copiedSources.emplace_back();
    target.copiedSources.back().source = source;
    return target.copiedSources.back();
}

bool hasAnnotations(QPDFObjectHandle page)
{
    QPDFObjectHandle annotations = page.getKey("/Annots");
    return annotations.isArray() && annotations.getArrayNItems() > 0;
}

}  // namespace

void insertPage(PDDocRec& target, const std::shared_ptr<PDDocRec>& source, ASInt32 index, bool bookmarks)
{
    QPDFObjectHandle page = pageAt(*source, index);
    target.qpdf.addPage(page, false);
    // With false, addPage appends at the end, so the last entry of the page list is the new copy.
    QPDFObjectHandle copy = target.pages->back();
    CopiedSource& from = copiedSourceFor(target, source);
    from.pages.emplace_back(page.getObjGen(), copy);
    if (hasAnnotations(page)) {
        // The copy gets annotations of its own and form fields that the
        // target's form knows; plain pages stay cheap.
        formsOf(target).fixCopiedAnnotations(copy, page, formsOf(*source));
        rememberLinks(from, page, copy);
    }
    if (bookmarks)
        mergeBookmarks(target, from, page.getObjGen());
}
