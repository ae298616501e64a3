#include "QpdfSourceWrite.h"

#include "QpdfDestinations.h"
#include "QpdfLinks.h"
#include "QpdfOutlineMerge.h"
#include "QpdfPages.h"

#include <string>
#include <vector>

namespace {

// Changes made to the source for one write, undone in reverse order when the
// write is over, also when it failed.
class SourceChanges {
public:
    explicit SourceChanges(QPDF& pdf) : pdf(pdf) {}
    ~SourceChanges() { undo(); }
    SourceChanges(const SourceChanges&) = delete;
    SourceChanges& operator=(const SourceChanges&) = delete;

    // Remembers the key's value (or that there is none) before it is changed.
    void keep(QPDFObjectHandle holder, const std::string& key)
    {
        changes.push_back({holder, key, holder.hasKey(key) ? holder.getKey(key) : QPDFObjectHandle()});
    }
    void set(QPDFObjectHandle holder, const std::string& key, QPDFObjectHandle value)
    {
        keep(holder, key);
        holder.replaceKey(key, value);
    }
    // An object of the output's, made in the source for this write only.
    QPDFObjectHandle make(QPDFObjectHandle direct)
    {
        QPDFObjectHandle made = pdf.makeIndirectObject(direct);
        adopt(made);
        return made;
    }
    void adopt(QPDFObjectHandle made) { madeObjects.push_back(made.getObjGen()); }

private:
    struct Change {
        QPDFObjectHandle holder;
        std::string key;
        QPDFObjectHandle before;   // uninitialised when the key was not there
    };

    void undo() noexcept
    {
        try {
            for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
                if (change->before.isInitialized())
                    change->holder.replaceKey(change->key, change->before);
                else
                    change->holder.removeKey(change->key);
            }
            // The output's objects are freed; their numbers stay unused in the source.
            for (QPDFObjGen made : madeObjects)
                pdf.replaceObject(made, QPDFObjectHandle::newNull());
        } catch (...) {
            // Only memory can fail here; what stays changed is unreachable from the source's trailer.
        }
    }

    QPDF& pdf;
    std::vector<Change> changes;
    std::vector<QPDFObjGen> madeObjects;
};

struct Output {
    QpdfDocument& source;
    const ObjGenSet& held;
    std::vector<QPDFObjectHandle> pages;

    QPDFObjectHandle pageInOutput(QPDFObjGen page) const
    {
        return held.count(page) != 0 ? source.qpdf.getObject(page) : QPDFObjectHandle::newNull();
    }
};

bool isWidget(QPDFObjectHandle annotation)
{
    return annotation.isDictionary() && annotation.getKey("/Subtype").isNameAndEquals("/Widget");
}

QPDFObjectHandle annotationsOf(QPDFObjectHandle page)
{
    QPDFObjectHandle annotations = page.getKey("/Annots");
    return annotations.isArray() ? annotations : QPDFObjectHandle::newArray();
}

// Every link that leads within the source leads to its page in the output,
// or nowhere when that page is not in it.
void pointLinks(const Output& output, SourceChanges& changes)
{
    for (QPDFObjectHandle page : output.pages)
        for (QPDFObjectHandle annotation : annotationsOf(page).aitems()) {
            if (!isLocalLink(annotation))
                continue;
            changes.keep(annotation, "/Dest");
            changes.keep(annotation, "/A");
            Destination destination = destinationOf(output.source, annotation);
            pointAt(annotation, output.pageInOutput(destination.page), destination);
        }
}

void pushItems(QPDFObjectHandle object, std::vector<QPDFObjectHandle>& pending)
{
    if (object.isStream())
        object = object.getDict();
    if (object.isDictionary()) {
        for (const auto& item : object.getDictAsMap())
            pending.push_back(item.second);
    } else if (object.isArray()) {
        for (QPDFObjectHandle item : object.aitems())
            pending.push_back(item);
    }
}

// True when what the pages reach, less their /Parent, leads to no page or
// page-tree node outside the output and no page holds a form field.
bool standsAlone(const Output& output)
{
    std::vector<QPDFObjectHandle> pending;
    for (QPDFObjectHandle page : output.pages) {
        for (QPDFObjectHandle annotation : annotationsOf(page).aitems())
            if (isWidget(annotation))
                return false;
        for (const auto& [key, value] : page.getDictAsMap())
            if (key != "/Parent")
                pending.push_back(value);
    }
    ObjGenSet seen;
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        if (object.isIndirect()) {
            if (!seen.insert(object.getObjGen()).second)
                continue;
            if (isPageTreeNode(object)) {
                if (output.held.count(object.getObjGen()) == 0)
                    return false;
                continue;
            }
        }
        pushItems(object, pending);
    }
    return true;
}

// The output's catalog over a page tree of its own, with the bookmarks of
// the pages inserted with theirs.
QPDFObjectHandle makeCatalog(const Output& output, const DeferredPages& deferred, SourceChanges& changes)
{
    QPDFObjectHandle tree = changes.make(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(output.pages));
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(output.pages.size())));
    for (QPDFObjectHandle page : output.pages)
        changes.set(page, "/Parent", tree);
    QPDFObjectHandle catalog = changes.make(QPDFObjectHandle::newDictionary());
    catalog.replaceKey("/Type", QPDFObjectHandle::newName("/Catalog"));
    catalog.replaceKey("/Pages", tree);

    std::vector<QPDFObjGen> bookmarked;
    for (size_t i = 0; i < deferred.pages.size(); ++i)
        if (deferred.pages[i].bookmarks)
            bookmarked.push_back(output.pages[i].getObjGen());
    QPDFObjectHandle outlines = changes.make(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    std::vector<QPDFObjectHandle> items =
        addBookmarks(output.source.qpdf, outlines, output.source, bookmarked,
                     [&output](QPDFObjGen page) { return output.pageInOutput(page); });
    for (QPDFObjectHandle item : items)
        changes.adopt(item);
    if (!items.empty()) {
        countBookmarks(outlines);
        catalog.replaceKey("/Outlines", outlines);
    }
    return catalog;
}

// The source's trailer leads to the output's catalog only. The writer puts
// its own /Size where it finds the key.
void pointTrailerAt(QPDF& pdf, QPDFObjectHandle catalog, SourceChanges& changes)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    for (const std::string& key : trailer.getKeys()) {
        changes.keep(trailer, key);
        trailer.removeKey(key);
    }
    changes.set(trailer, "/Size", QPDFObjectHandle::newInteger(0));
    changes.set(trailer, "/Root", catalog);
}

}  // namespace

bool writeFromSource(DeferredPages& deferred, const WriteObjects& write)
{
    QpdfDocument& source = *deferred.source;
    Output output{source, deferred.held, {}};
    for (const DeferredPage& page : deferred.pages)
        output.pages.push_back(pageAt(source, page.index));
    SourceChanges changes(source.qpdf);
    pointLinks(output, changes);
    if (!standsAlone(output))
        return false;
    pointTrailerAt(source.qpdf, makeCatalog(output, deferred, changes), changes);
    write(source.qpdf);
    return true;
}
