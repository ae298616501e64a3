#include "viewer/pdf/copy/InsertPages.h"

#include "viewer/pdf/copy/Links.h"
#include "viewer/pdf/copy/PageCopier.h"
#include "viewer/pdf/document/QpdfPages.h"

namespace {

CopiedSource& copiedSourceFor(QpdfDocument& target, const std::shared_ptr<QpdfDocument>& source)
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

// The annotation copies name the page they are on: the copy. Copying them
// cannot follow their /P to a page, which leaves it null.
void pointAnnotationsAtPage(QPDFObjectHandle copy)
{
    for (QPDFObjectHandle annotation : copy.getKey("/Annots").aitems())
        if (annotation.isDictionary())
            annotation.replaceKey("/P", copy);
}

void copyPage(QpdfDocument& target, const std::shared_ptr<QpdfDocument>& source, ASInt32 index, bool bookmarks)
{
    pushInheritedToPages(*source);
    QPDFObjectHandle page = pageAt(*source, index);
    CopiedSource& from = copiedSourceFor(target, source);
    listPagesInLibqpdf(target);
    target.qpdf.addPage(copyPageObject(target, from, page), false);
    // A page inserted twice is a new shallow copy the second time.
    QPDFObjectHandle copy = target.pages->back();
    from.pages.push_back(index);
    if (hasAnnotations(page)) {
        // Through the same copier as the page, so that a layer or a font an
        // annotation shares with the page stays one object; the form that
        // holds the fields is made on save (FormParts.h).
        copy.replaceKey("/Annots", copyObject(target, from, page.getKey("/Annots")));
        pointAnnotationsAtPage(copy);
        rememberLinks(from, page, copy);
    }
    if (bookmarks)
        from.bookmarkedPages.push_back(page.getObjGen());
}

// Notes the page down when the target takes pages of this source only, each once.
bool deferPage(QpdfDocument& target, const std::shared_ptr<QpdfDocument>& source, ASInt32 index, bool bookmarks)
{
    if (!target.deferred) {
        if (!target.copiedSources.empty() || pageCount(target) != 0)
            return false;
        target.deferred = std::make_unique<DeferredPages>();
        target.deferred->source = source;
    }
    DeferredPages& deferred = *target.deferred;
    if (deferred.source != source || !deferred.held.emplace(pageNumberAt(*source, index), index).second)
        return false;
    deferred.pages.push_back({index, bookmarks});
    return true;
}

}  // namespace

void insertPage(QpdfDocument& target, const std::shared_ptr<QpdfDocument>& source, ASInt32 index, bool bookmarks)
{
    pageNumberAt(*source, index);
    if (deferPage(target, source, index, bookmarks))
        return;
    makeReal(target);
    copyPage(target, source, index, bookmarks);
}

void makeReal(QpdfDocument& doc)
{
    if (!doc.deferred)
        return;
    std::unique_ptr<DeferredPages> deferred = std::move(doc.deferred);
    for (const DeferredPage& page : deferred->pages)
        copyPage(doc, deferred->source, page.index, page.bookmarks);
}
