/*
 * Works out which annotations belong to a set of pages, so that a copy of those pages does not
 * drag others along. findReferencesLeaving reports the references that lead out of the set,
 * through `cut`. annotationsLeftOut lists the annotations found only on other pages, from a list
 * kept in the document, and cutAnnotationsLeftOut uses it to blank the copies of these in the
 * target.
 */
#include "viewer/pdf/copy/AnnotationReferences.h"

#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/document/StoredReading.h"

#include <utility>

std::vector<QPDFObjectHandle> annotationsOf(QPDFObjectHandle page)
{
    QPDFObjectHandle annotations = page.getKey("/Annots");
    return annotations.isArray() ? annotations.getArrayAsVector() : std::vector<QPDFObjectHandle>();
}

std::vector<QPDFObjectHandle> annotationsOf(const QpdfDocument& doc, ASInt32 index)
{
    QPDFObjectHandle annotations = annotationsAt(doc, index);
    return annotations.isArray() ? annotations.getArrayAsVector() : std::vector<QPDFObjectHandle>();
}

void findReferencesLeaving(const QpdfDocument& doc, const std::vector<ASInt32>& pages,
                           const std::function<void(QPDFObjectHandle annotation, const std::string& key)>& cut)
{
    // All the pages must be gone through before any reference is judged, as an annotation may
    // refer to one listed on a later page.
    ObjGenSet listed;
    std::vector<std::vector<QPDFObjectHandle>> annotations;
    for (ASInt32 index : pages) {
        std::vector<QPDFObjectHandle> onPage = annotationsOf(doc, index);
        for (QPDFObjectHandle annotation : onPage)
            if (annotation.isIndirect())
                listed.insert(annotation.getObjGen());
        if (!onPage.empty())
            annotations.push_back(std::move(onPage));
    }
    // Most pages of a long document have no annotations at all.
    if (annotations.empty())
        return;
    ObjGenSet onPages;
    for (ASInt32 index : pages)
        onPages.insert(pageNumberAt(doc, index));
    // A listed annotation comes along, and so does a direct value that is no dictionary. A
    // dictionary is judged by its /P: an unlisted pop-up whose /P is a chosen page comes along,
    // but an indirect one without an indirect /P does not.
    auto comesAlong = [&](QPDFObjectHandle target) {
        if (target.isIndirect() && listed.count(target.getObjGen()) != 0)
            return true;
        if (!target.isDictionary())
            return !target.isIndirect();
        QPDFObjectHandle page = target.getKey("/P");
        return page.isIndirect() ? onPages.count(page.getObjGen()) != 0 : !target.isIndirect();
    };
    static const std::string keys[] = {"/IRT", "/Popup", "/Parent"};
    for (const std::vector<QPDFObjectHandle>& onPage : annotations)
        for (QPDFObjectHandle annotation : onPage) {
            if (!annotation.isDictionary())
                continue;
            for (const std::string& key : keys) {
                // A widget's /Parent is its field; only a pop-up's names an annotation.
                if (!annotation.hasKey(key) ||
                    (key == "/Parent" && !annotation.getKey("/Subtype").isNameAndEquals("/Popup")))
                    continue;
                if (!comesAlong(annotation.getKey(key)))
                    cut(annotation, key);
            }
        }
}

namespace {

const std::vector<std::pair<QPDFObjGen, QPDFObjGen>>& pageAnnotationsOf(QpdfDocument& doc)
{
    // The list is built on first use, by going through every page, and kept for later calls; a
    // change to a page's /Annots after that does not show in it. Direct annotations are left out,
    // having no number to go by.
    if (!doc.pageAnnotations) {
        auto listed = std::make_shared<std::vector<std::pair<QPDFObjGen, QPDFObjGen>>>();
        for (size_t index = 0; index < pageCount(doc); ++index)
            for (QPDFObjectHandle annotation : annotationsOf(doc, static_cast<ASInt32>(index)))
                if (annotation.isIndirect())
                    listed->emplace_back(pageNumberAt(doc, static_cast<ASInt32>(index)), annotation.getObjGen());
        doc.pageAnnotations = std::move(listed);
    }
    return *doc.pageAnnotations;
}

}  // namespace

std::vector<QPDFObjGen> annotationsLeftOut(QpdfDocument& doc, const ObjectNumberSet& pages)
{
    const std::vector<std::pair<QPDFObjGen, QPDFObjGen>>& listed = pageAnnotationsOf(doc);
    ObjGenSet along;
    // The chosen pages come first, in a pass of their own, since an annotation may be listed by
    // several pages. If chosen page 5 lists 10, and page 6 lists 10 and 11, only 11 is left out.
    // The insert below also keeps an annotation from being returned twice.
    for (const auto& [page, annotation] : listed)
        if (pages.contains(page))
            along.insert(annotation);
    std::vector<QPDFObjGen> leftOut;
    for (const auto& [page, annotation] : listed)
        if (!pages.contains(page) && along.insert(annotation).second)
            leftOut.push_back(annotation);
    return leftOut;
}

void cutAnnotationsLeftOut(QpdfDocument& target, CopiedSource& from)
{
    ObjectNumberSet pages(storedOffsetsOf(*from.source));
    for (ASInt32 index : from.pages)
        pages.insert(pageNumberAt(*from.source, index));
    for (QPDFObjGen annotation : annotationsLeftOut(*from.source, pages)) {
        auto copy = from.copies.find(annotation);
        // An annotation that was never copied has nothing in the target to blank.
        if (copy == from.copies.end())
            continue;
        // A later copy of a page that lists it makes it afresh.
        target.qpdf.replaceObject(copy->second.getObjGen(), QPDFObjectHandle::newNull());
        // Comes last, as it ends the life of the iterator that gave the copy's number. The loop
        // runs over a separate list, so erasing here does not disturb it.
        from.copies.erase(copy);
    }
}
