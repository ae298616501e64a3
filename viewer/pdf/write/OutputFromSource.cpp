#include "viewer/pdf/write/OutputFromSource.h"

#include "viewer/pdf/copy/AnnotationReferences.h"
#include "viewer/pdf/copy/Destinations.h"
#include "viewer/pdf/copy/Links.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/document/StoredExtents.h"
#include "viewer/pdf/document/StoredReading.h"
#include "viewer/pdf/outline/OutlineMerge.h"
#include "viewer/pdf/parts/CarrySourceParts.h"

#include <string>
#include <vector>

namespace {

// Changes made to the source for one write, undone in reverse order when the
// write is over, also when it failed.
class SourceChanges {
public:
    SourceChanges(QpdfDocument& source, const MakeIndirect& makeIndirect)
        : source(source), pdf(source.qpdf), makeIndirect(makeIndirect), trailer(pdf.getTrailer()),
          changedObjects(storedOffsetsOf(source)), parents(storedOffsetsOf(source)), lent(storedOffsetsOf(source))
    {
    }
    ~SourceChanges() { undo(); }
    SourceChanges(const SourceChanges&) = delete;
    SourceChanges& operator=(const SourceChanges&) = delete;

    // Remembers the key's value before it is changed; null stands for none.
    void keep(QPDFObjectHandle holder, const std::string& key)
    {
        // A page lent its /Parent is written by libqpdf once another key
        // changes, and then must hold what it inherits.
        if (key != "/Parent" && holder.isIndirect() && isLent(holder.getObjGen())) {
            madeReal.insert(holder.getObjGen());
            pushInheritedToPages(source);
            set(holder, "/Parent", pdf.getObject(lentParent));
        }
        changes.push_back({holder, key, holder.getKey(key)});
        if (holder.isIndirect()) {
            changedObjects.insert(holder.getObjGen());
            if (key != "/Parent")
                parents.otherChange(holder.getObjGen());
        } else if (!holder.isSameObjectAs(trailer)) {
            directChanged = true;
        }
    }
    void set(QPDFObjectHandle holder, const std::string& key, QPDFObjectHandle value)
    {
        keep(holder, key);
        holder.replaceKey(key, value);
        if (key == "/Parent" && holder.isIndirect() && value.isIndirect())
            parents.set(holder.getObjGen(), value.getObjGen());
    }
    // The page's new /Parent, for a writer that puts it into the page's
    // stored bytes: the page itself is not read, nor changed, unless another
    // of its keys is.
    void lendParent(QPDFObjGen page, QPDFObjGen parent)
    {
        changedObjects.insert(page);
        parents.set(page, parent);
        lent.insert(page);
        lentParent = parent;
    }

    // An object of the output's, made in the source for this write only.
    QPDFObjectHandle make(QPDFObjectHandle direct)
    {
        QPDFObjectHandle made = makeIndirect(direct);
        madeObjects.push_back(made.getObjGen());
        changedObjects.insert(made.getObjGen());
        return made;
    }

    // The first of `count` numbers reserved for objects written as text.
    QPDFObjectHandle reserve(const ReserveText& reserveText, size_t count)
    {
        QPDFObjectHandle first = reserveText(count);
        madeObjects.push_back(first.getObjGen());
        changedObjects.insert(first.getObjGen());
        return first;
    }

    // The objects made or changed, by number; null once a direct object changed.
    const ObjectNumberSet* changed() const { return directChanged ? nullptr : &changedObjects; }
    // Those of them whose only change is their /Parent, to its value.
    const NewParents& newParents() const { return parents; }

private:
    struct Change {
        QPDFObjectHandle holder;
        std::string key;
        QPDFObjectHandle before;
    };

    void undo() noexcept
    {
        try {
            for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
                if (change->before.isNull())
                    change->holder.removeKey(change->key);
                else
                    change->holder.replaceKey(change->key, change->before);
            }
            // The output's objects are freed; their numbers stay unused in the source.
            for (QPDFObjGen made : madeObjects)
                pdf.replaceObject(made, QPDFObjectHandle::newNull());
        } catch (...) {
            // Only memory can fail here, and a destructor can do no better.
        }
    }

    QpdfDocument& source;
    QPDF& pdf;
    const MakeIndirect& makeIndirect;
    QPDFObjectHandle trailer;
    bool isLent(QPDFObjGen page) const { return lent.contains(page) && madeReal.count(page) == 0; }

    std::vector<Change> changes;
    std::vector<QPDFObjGen> madeObjects;
    ObjectNumberSet changedObjects;
    NewParents parents;
    ObjectNumberSet lent;   // pages whose /Parent is lent, not set
    ObjGenSet madeReal;     // those of them set after all
    QPDFObjGen lentParent;
    bool directChanged = false;
};

// The output as written from its source: the source pages it holds, in order.
struct Output {
    QpdfDocument& source;
    const ObjGenMap<ASInt32>& held;
    std::vector<ASInt32> indexes;
    std::vector<QPDFObjGen> pages;   // their numbers
    bool lendParents;   // their stored bytes are written, their new /Parent put in

    QPDFObjectHandle pageInOutput(QPDFObjGen page) const
    {
        auto found = held.find(page);
        return found != held.end() ? pageAt(source, found->second) : QPDFObjectHandle::newNull();
    }
};

// Every link that leads within the source leads to its page in the output,
// or nowhere when that page is not in it.
void pointOutputLinks(const Output& output, SourceChanges& changes)
{
    for (ASInt32 index : output.indexes)
        for (QPDFObjectHandle annotation : annotationsOf(output.source, index)) {
            if (!isLocalLink(annotation))
                continue;
            changes.keep(annotation, "/Dest");
            changes.keep(annotation, "/A");
            Destination destination = destinationOf(output.source, annotation);
            pointAt(annotation, output.pageInOutput(destination.page), destination);
        }
}

// A page outside the output that the written objects reach brings its
// /Parent along, and so the source's page tree: a written node of that tree,
// or a page that does not hang under its /Parent, shows it. An annotation
// of such a page brings its comment along, whether or not it names its page.
bool reachedOtherPages(const std::vector<QPDFObjGen>& pageTree, const std::vector<QPDFObjGen>& annotationsLeftOut,
                       const WasWritten& wasWritten)
{
    for (const std::vector<QPDFObjGen>* objects : {&pageTree, &annotationsLeftOut})
        for (QPDFObjGen object : *objects)
            if (wasWritten(object))
                return true;
    return false;
}

// The source's document-level parts, restricted to the output, into its
// catalog; the source's own objects serve, and those the form restricts are
// changed for this write only. Parts may be written as text where `reserve`
// is given. Gives the output's document information.
QPDFObjectHandle carryParts(const Output& output, QPDFObjectHandle catalog, SourceChanges& changes,
                            const ReserveText& reserve, std::vector<TextObjects>& text)
{
    QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
    ReserveText reserveHere;
    if (reserve)
        reserveHere = [&changes, &reserve](size_t count) { return changes.reserve(reserve, count); };
    carrySourceParts(SourceParts{
        output.source, output.indexes, catalog, trailer, [](QPDFObjectHandle object) { return object; },
        [&changes](QPDFObjectHandle direct) { return changes.make(direct); },
        [&changes](QPDFObjectHandle holder, const std::string& key, QPDFObjectHandle value) {
            changes.set(holder, key, value);
        },
        true, reserveHere, &text});
    return trailer.getKey("/Info");
}

// The output's catalog over a page tree of its own, with the bookmarks of
// the pages inserted with theirs: as text where `reserve` is given.
// The output's page tree, one node over its pages, which take it for their
// /Parent: made in libqpdf.
QPDFObjectHandle madePageTree(const Output& output, SourceChanges& changes)
{
    std::vector<QPDFObjectHandle> pages;
    for (ASInt32 index : output.indexes)
        pages.push_back(pageAt(output.source, index));
    QPDFObjectHandle tree = changes.make(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(pages));
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    for (QPDFObjectHandle page : pages)
        changes.set(page, "/Parent", tree);
    return tree;
}

// The same written as text, as libqpdf would serialise it, its pages lent
// their /Parent: no libqpdf object is made for any page.
QPDFObjectHandle pageTreeAsText(const Output& output, SourceChanges& changes, const ReserveText& reserve,
                                std::vector<TextObjects>& text)
{
    QPDFObjectHandle tree = changes.reserve(reserve, 1);
    // The output outlives the write that calls this.
    const std::vector<QPDFObjGen>* pages = &output.pages;
    text.push_back({tree.getObjGen(), 1, output.pages,
                    [pages](size_t, int, const NumberInOutput& numberOf, std::string& out) {
                        out += "<< /Count ";
                        appendNumber(out, static_cast<long long>(pages->size()));
                        out += " /Kids [";
                        for (QPDFObjGen page : *pages)
                            appendReference(out, " ", numberOf(page));
                        out += " ] /Type /Pages >>";
                    }});
    for (QPDFObjGen page : output.pages)
        changes.lendParent(page, tree.getObjGen());
    return tree;
}

QPDFObjectHandle makeCatalog(const Output& output, const DeferredPages& deferred, SourceChanges& changes,
                             const ReserveText& reserve, std::vector<TextObjects>& text)
{
    QPDFObjectHandle tree =
        output.lendParents ? pageTreeAsText(output, changes, reserve, text) : madePageTree(output, changes);
    QPDFObjectHandle catalog = changes.make(QPDFObjectHandle::newDictionary());
    catalog.replaceKey("/Type", QPDFObjectHandle::newName("/Catalog"));
    catalog.replaceKey("/Pages", tree);

    std::vector<QPDFObjGen> bookmarked;
    for (size_t i = 0; i < deferred.pages.size(); ++i)
        if (deferred.pages[i].bookmarks)
            bookmarked.push_back(output.pages[i]);
    std::shared_ptr<OutlinePlan> plan = planBookmarks(
        output.source, bookmarked, [&output](QPDFObjGen page) { return output.pageInOutput(page); });
    if (plan->items.empty())
        return catalog;
    if (reserve) {
        QPDFObjectHandle outlines = changes.reserve(reserve, plan->items.size() + 1);
        text.push_back(bookmarksAsText(plan, outlines.getObjGen()));
        catalog.replaceKey("/Outlines", outlines);
    } else {
        QPDFObjectHandle outlines = changes.make(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        addBookmarks([&changes](QPDFObjectHandle direct) { return changes.make(direct); }, outlines, *plan);
        countBookmarks(outlines);
        catalog.replaceKey("/Outlines", outlines);
    }
    return catalog;
}

// The values that the output's pages inherit and share, each an object of
// the output's written as text, as libqpdf makes each an object of its own;
// by their place among the source's. None unless the pages are lent their
// /Parent, and what they inherit is written into them.
std::vector<QPDFObjGen> shareInheritedValues(const Output& output, SourceChanges& changes, const ReserveText& reserve,
                                             std::vector<TextObjects>& text)
{
    std::vector<QPDFObjGen> numbers;
    if (!output.lendParents)
        return numbers;
    const StoredPages& pages = *output.source.storedPages;
    numbers.assign(pages.sharedValues.size(), QPDFObjGen());
    for (QPDFObjGen page : output.pages) {
        const InheritedEntries* entries = pages.scanned->addedOf(page);
        for (size_t at = 0; entries != nullptr && at < entries->size(); ++at) {
            int shared = (*entries)[at].shared;
            if (shared < 0 || numbers[static_cast<size_t>(shared)].getObj() != 0)
                continue;
            const SharedValue& value = pages.sharedValues[static_cast<size_t>(shared)];
            numbers[static_cast<size_t>(shared)] = changes.reserve(reserve, 1).getObjGen();
            text.push_back({numbers[static_cast<size_t>(shared)], 1, value.references,
                            [&value](size_t, int, const NumberInOutput&, std::string& out) { out += value.text; }});
        }
    }
    return numbers;
}

// The source's trailer leads to the output's catalog and document
// information only. The writer puts its own /Size where it finds the key;
// /Encrypt and /ID stay, for the writer to take the source's encryption
// from, and are never written as they are.
void pointTrailerAt(QPDF& pdf, QPDFObjectHandle catalog, QPDFObjectHandle info, SourceChanges& changes)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    for (const std::string& key : trailer.getKeys()) {
        if (key == "/Encrypt" || key == "/ID")
            continue;
        changes.keep(trailer, key);
        trailer.removeKey(key);
    }
    changes.set(trailer, "/Size", QPDFObjectHandle::newInteger(0));
    changes.set(trailer, "/Root", catalog);
    if (!info.isNull())
        changes.set(trailer, "/Info", info);
}

}  // namespace

bool writeFromSource(DeferredPages& deferred, const MakeIndirect& make, const ReserveText& reserve,
                     const WriteObjects& write)
{
    QpdfDocument& source = *deferred.source;
    // The stored-bytes writer puts what pages read from the stored bytes
    // inherit into them; libqpdf's objects of the others are written.
    bool lend = reserve && source.storedPages;
    if (!lend)
        pushInheritedToPages(source);
    bool asStored = source.pagesAsStored.value_or(false);
    Output output{source, deferred.held, {}, {}, lend && asStored};
    for (const DeferredPage& page : deferred.pages) {
        output.indexes.push_back(page.index);
        output.pages.push_back(pageNumberAt(source, page.index));
    }
    const std::vector<QPDFObjGen>& pageTree = pageTreeNodes(source);
    ObjectNumberSet outputPages(storedOffsetsOf(source));
    for (QPDFObjGen page : output.pages)
        outputPages.insert(page);
    std::vector<QPDFObjGen> leftOut = annotationsLeftOut(source, outputPages);
    SourceChanges changes(source, make);
    pointOutputLinks(output, changes);
    findReferencesLeaving(source, output.indexes, [&changes](QPDFObjectHandle annotation, const std::string& key) {
        changes.keep(annotation, key);
        annotation.removeKey(key);
    });
    std::vector<TextObjects> text;
    QPDFObjectHandle catalog = makeCatalog(output, deferred, changes, reserve, text);
    QPDFObjectHandle info = carryParts(output, catalog, changes, reserve, text);
    std::vector<QPDFObjGen> inheritedValues = shareInheritedValues(output, changes, reserve, text);
    pointTrailerAt(source.qpdf, catalog, info, changes);
    bool alone = true;
    write(OutputObjects{source.qpdf, changes.changed(), text, asStored ? &changes.newParents() : nullptr,
                        output.lendParents, &inheritedValues},
          [&](const WasWritten& wasWritten) { return alone = !reachedOtherPages(pageTree, leftOut, wasWritten); });
    return alone;
}
