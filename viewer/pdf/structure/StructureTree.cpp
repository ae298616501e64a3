#include "viewer/pdf/structure/StructureTree.h"

#include "viewer/pdf/document/QpdfKeyValue.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/document/TreeChoice.h"
#include "viewer/pdf/stored/StoredPlainDictionary.h"
#include "viewer/pdf/structure/ElementText.h"
#include "viewer/pdf/structure/ParentTreeText.h"
#include "viewer/pdf/structure/StructureIndex.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// What the root says of the whole tree.
const char* const rootKeys[] = {"/RoleMap", "/ClassMap", "/Namespaces", "/PronunciationLexicon", "/AF"};
// Numbers past this are taken for damage, not kept.
const long long largestKey = 0x7fffffff;

// Where the parent tree leads from one number: marked content of a page or
// stream leads by its id to an element, an object to its element. Elements
// go by their entries in the index.
struct ParentEntry {
    QPDFObjGen source;   // the holder in the source
    bool isObject;
    std::vector<size_t> elementOfMcid;         // noStructureElement for an id no element claims
    size_t element = noStructureElement;       // of an object, set as soon as its entry is made
    size_t place = noStructureElement;         // of an output's page: its place there
};

QPDFObjectHandle dictionaryOf(QPDFObjectHandle holder) { return holder.isStream() ? holder.getDict() : holder; }

class TreeBuilder {
public:
    TreeBuilder(const SourceParts& parts, StructureIndex& index)
        : parts(parts), index(index), asText(parts.sharesObjects && parts.reserve && parts.text != nullptr)
    {
        for (ASInt32 position : parts.sourcePages) {
            QPDFObjectHandle page = pageAt(parts.source, position);
            if (onOutput.emplace(page.getObjGen(), pages.size()).second) {
                pages.push_back(page);
                pageIds.push_back(page.getObjGen());
            }
        }
        entryOfPage.assign(pages.size(), none);
        entries.reserve(pages.size());
    }

    // Gives the output's tree root, or null when none of the tree is on its pages.
    QPDFObjectHandle build()
    {
        // The elements with content on the output's pages and all their
        // ancestors, in the tree's order. Where the output shares the
        // source's objects, each is the source's element, changed where it
        // loses kids; otherwise each is made anew.
        chosen = chooseWithAncestors(index.elements.size(), index.elementsOfPage, pageIds,
                                     [this](size_t entry) { return index.elements[entry].parent; });
        kept.assign(index.elements.size(), false);
        handles.assign(index.elements.size(), QPDFObjectHandle());
        for (size_t entry : chosen) {
            kept[entry] = true;
            if (!parts.sharesObjects)
                handles[entry] = parts.make(QPDFObjectHandle::newDictionary());
        }
        QPDFObjectHandle root = chosen.empty() ? QPDFObjectHandle::newNull() : ownRoot();
        std::vector<QPDFObjectHandle> top;
        for (size_t entry : chosen) {
            fillElement(entry, root);
            if (index.elements[entry].parent == noStructureElement)
                top.push_back(handleOf(entry));
        }
        long long nextKey = numberHolders();
        if (!root.isNull()) {
            parts.set(root, "/K", QPDFObjectHandle::newArray(top));
            parts.set(root, "/ParentTree", parentTree());
            parts.set(root, "/ParentTreeNextKey", QPDFObjectHandle::newInteger(nextKey));
            parts.set(root, "/IDTree", idTree());
        }
        return root;
    }

private:
    // Made anew also where the output shares the source's objects: the
    // source's root, changed for the write, would have its parent tree put
    // back afterwards, and libqpdf reads the whole tree to put it back.
    QPDFObjectHandle ownRoot()
    {
        QPDFObjectHandle root = QPDFObjectHandle::newDictionary();
        root.replaceKey("/Type", QPDFObjectHandle::newName("/StructTreeRoot"));
        for (const char* key : rootKeys) {
            QPDFObjectHandle value = index.root.getKey(key);
            if (!value.isNull())
                root.replaceKey(key, parts.copy(value));
        }
        return parts.make(root);
    }

    // The output's element as libqpdf holds it: made for the output, or the
    // source's, asked for only where a libqpdf value needs it.
    QPDFObjectHandle handleOf(size_t entry)
    {
        QPDFObjectHandle& handle = handles[entry];
        if (!handle.isInitialized()) {
            const StructureElement& element = index.elements[entry];
            handle = element.number.isIndirect() ? parts.source.qpdf.getObject(element.number) : element.direct;
        }
        return handle;
    }

    // The output's element's number; 0 0 for a direct object.
    QPDFObjGen numberOfElement(size_t entry) const
    {
        return parts.sharesObjects ? index.elements[entry].number : handles[entry].getObjGen();
    }

    // The page's place in the output; `none` when it is not there.
    size_t placeOf(QPDFObjGen page) const
    {
        auto found = onOutput.find(page);
        return found != onOutput.end() ? found->second : none;
    }

    void fillElement(size_t entry, QPDFObjectHandle root)
    {
        const StructureElement& from = index.elements[entry];
        QPDFObjGen parent = from.parent == noStructureElement ? root.getObjGen() : numberOfElement(from.parent);
        QPDFObjGen page = placeOf(from.page) != none ? from.page : QPDFObjGen();
        keptKids.clear();
        // Whether every element kept among its kids has a number, which text needs.
        bool kidsNumbered = true;
        for (const StructureKid& kid : from.kids)
            if (keep(kid, entry)) {
                keptKids.push_back(&kid);
                if (kid.kind == StructureKid::element && !numberOfElement(kid.child).isIndirect())
                    kidsNumbered = false;
            }
        QPDFObjectHandle element;
        if (parts.sharesObjects) {
            // Unchanged, it is the source's object as stored: no libqpdf value of it is made.
            if (from.kidsAsStored && keptKids.size() == from.kids.size() && page.isIndirect() == from.hasPage &&
                parent.isIndirect() && from.storedParent == parent && !from.holdsOthers)
                return;
            if (asText && from.number.isIndirect() && parent.isIndirect() && kidsNumbered) {
                writeAsText(entry, parent, page);
                return;
            }
            resolveAsStored(entry);
            element = handleOf(entry);
            if (from.holdsOthers)
                for (const std::string& key : element.getKeys())
                    if (!isOwnElementKey(key))
                        parts.set(element, key, QPDFObjectHandle::newNull());
        } else {
            element = handles[entry];
            QPDFObjectHandle item = from.number.isIndirect() ? parts.source.qpdf.getObject(from.number) : from.direct;
            for (const char* key : elementKeys)
                if (item.hasKey(key))
                    element.replaceKey(key, parts.copy(item.getKey(key)));
        }
        parts.set(element, "/P", from.parent == noStructureElement ? root : handleOf(from.parent));
        parts.set(element, "/Pg", page.isIndirect() ? parts.copy(pages[placeOf(page)]) : QPDFObjectHandle::newNull());
        std::vector<QPDFObjectHandle> kids;
        for (const StructureKid* kid : keptKids)
            kids.push_back(kidObject(*kid, page));
        parts.set(element, "/K", QPDFObjectHandle::newArray(kids));
    }

    // Where the output's writer writes text, the changed element is written
    // by it under its own number, and libqpdf's value stays as the source's.
    void writeAsText(size_t entry, QPDFObjGen parent, QPDFObjGen page)
    {
        ElementText text;
        text.number = index.elements[entry].number;
        text.entries = keptOf(entry);
        text.parent = parent;
        text.page = page;
        for (const StructureKid* kid : keptKids) {
            text.kids.push_back(*kid);
            if (kid->kind == StructureKid::element)
                text.kids.back().target = numberOfElement(kid->child);
        }
        parts.text->push_back(elementAsText(std::move(text)));
    }

    // What the element keeps of itself where it is changed: read once for
    // every output, from the stored bytes where the index read it from there
    // (libqpdf would read its long /K too).
    const KeptText& keptOf(size_t entry)
    {
        const StructureElement& element = index.elements[entry];
        if (const KeptText* kept = index.scanned.keptOf(element.number))
            return *kept;
        PlainDictionary stored;
        bool plain = element.storedAt != 0 &&
                     readStoredPlainDictionary(storedBytesOf(*parts.source.file), element.storedAt, element.number,
                                               stored, index.scanned.lengthOf(element.number));
        return index.scanned.noteKept(element.number,
                                      plain ? elementEntries(stored) : elementEntries(handleOf(entry)));
    }

    // An element to be changed in place is first read by libqpdf, whose
    // reading of a long /K costs several times more than making the same
    // values from the stored bytes as the index read them. Once, before any
    // change: afterwards libqpdf holds it as read.
    void resolveAsStored(size_t entry)
    {
        StructureElement& element = index.elements[entry];
        if (element.storedAt == 0 || element.resolved)
            return;
        element.resolved = true;
        PlainDictionary stored;
        if (readStoredPlainDictionary(storedBytesOf(*parts.source.file), element.storedAt, element.number, stored,
                                      index.scanned.lengthOf(element.number)))
            parts.source.qpdf.replaceObject(element.number, stored.toHandle(parts.source.qpdf));
    }

    // Whether the output keeps the kid: an element that is kept, content or
    // an object on its pages. Notes where the parent tree leads from it.
    bool keep(const StructureKid& kid, size_t element)
    {
        if (kid.kind == StructureKid::element)
            return kid.child != noStructureElement && kept[kid.child];
        size_t place = placeOf(kid.page);
        if (place == none)
            return false;
        if (kid.kind == StructureKid::object) {
            ParentEntry& entry = entryOf(kid.target, true);
            if (entry.isObject)
                entry.element = element;
            return entry.isObject;
        }
        ParentEntry& entry = kid.stream.isIndirect() ? entryOf(kid.stream, false) : entryOf(place, kid.page, false);
        if (entry.isObject)
            return false;
        std::vector<size_t>& ofMcid = entry.elementOfMcid;
        if (ofMcid.size() <= static_cast<size_t>(kid.mcid))
            ofMcid.resize(static_cast<size_t>(kid.mcid) + 1, none);
        // An id claimed twice stays with the element that claimed it first.
        if (ofMcid[static_cast<size_t>(kid.mcid)] == none)
            ofMcid[static_cast<size_t>(kid.mcid)] = element;
        return true;
    }

    // The output's own copy of a source object named by its number.
    QPDFObjectHandle copyOf(QPDFObjGen object) const
    {
        size_t place = placeOf(object);
        return parts.copy(place != none ? pages[place] : parts.source.qpdf.getObject(object));
    }

    // A kept kid as the output's element holds it.
    QPDFObjectHandle kidObject(const StructureKid& kid, QPDFObjGen elementPage)
    {
        if (kid.kind == StructureKid::element)
            return handleOf(kid.child);
        QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
        if (kid.kind == StructureKid::object) {
            reference.replaceKey("/Type", QPDFObjectHandle::newName("/OBJR"));
            reference.replaceKey("/Obj", copyOf(kid.target));
            reference.replaceKey("/Pg", copyOf(kid.page));
            return reference;
        }
        if (!kid.stream.isIndirect() && elementPage == kid.page)
            return QPDFObjectHandle::newInteger(kid.mcid);
        reference.replaceKey("/Type", QPDFObjectHandle::newName("/MCR"));
        reference.replaceKey("/Pg", copyOf(kid.page));
        reference.replaceKey("/MCID", QPDFObjectHandle::newInteger(kid.mcid));
        if (kid.stream.isIndirect())
            reference.replaceKey("/Stm", copyOf(kid.stream));
        return reference;
    }

    // A holder is either an object or holds content, as it was first met.
    // Holders go by their numbers in the source; the output's pages by their places.
    ParentEntry& entryOf(QPDFObjGen holder, bool isObject)
    {
        size_t place = placeOf(holder);
        if (place != none)
            return entryOf(place, holder, isObject);
        auto [slot, first] = entryOfHolder.try_emplace(holder, entries.size());
        if (first)
            entries.push_back({holder, isObject, {}});
        return entries[slot->second];
    }
    ParentEntry& entryOf(size_t place, QPDFObjGen page, bool isObject)
    {
        size_t& slot = entryOfPage[place];
        if (slot == none) {
            slot = entries.size();
            entries.push_back({page, isObject, {}, none, place});
        }
        return entries[slot];
    }

    static const char* numberKey(const ParentEntry& entry)
    {
        return entry.isObject ? "/StructParent" : "/StructParents";
    }

    // Numbers the holders: each keeps the number it has unless a holder met
    // before took it, so that pages, annotations and streams need not change
    // for it; the others get numbers from the source's next one on. The
    // output's pages and annotations that lead nowhere lose theirs. Gives the
    // next free number.
    long long numberHolders()
    {
        notedOfPage.assign(pages.size(), -1);
        for (size_t place = 0; place < pages.size(); ++place) {
            size_t found = entryOfPage[place];
            bool numbered = false;
            if (parts.sharesObjects) {
                auto noted = index.numberOf.find(pageIds[place]);
                numbered = noted != index.numberOf.end();
                if (numbered)
                    notedOfPage[place] = noted->second;
            } else {
                numbered = parts.copy(pages[place]).hasKey("/StructParents");
            }
            if ((found == none || entries[found].isObject) && numbered)
                parts.set(parts.copy(pages[place]), "/StructParents", QPDFObjectHandle::newNull());
            dropAnnotationNumbers(pageIds[place]);
        }
        QPDFObjectHandle given = valueOf(index.root, "/ParentTreeNextKey");
        long long next = given.isInteger() && given.getIntValue() >= 0 && given.getIntValue() <= largestKey
                             ? given.getIntValue()
                             : 0;
        // By number, and among holders of the same number in the order met.
        order.clear();
        for (size_t at = 0; at < entries.size(); ++at) {
            long long number = numberOf(entries[at]);
            if (number >= 0 && number < largestKey)
                order.emplace_back(number, at);
        }
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    order.end());
        std::vector<bool> numbered(entries.size(), false);
        for (const auto& [number, at] : order)
            numbered[at] = true;
        if (!order.empty())
            next = std::max(next, order.back().first + 1);
        for (size_t at = 0; at < entries.size(); ++at) {
            if (numbered[at])
                continue;
            parts.set(dictionaryOf(copyOf(entries[at].source)), numberKey(entries[at]),
                      QPDFObjectHandle::newInteger(next));
            order.emplace_back(next++, at);
        }
        return next;
    }

    // The number a holder has into the parent tree; -1 for none. A page of
    // the source's own has the number the index noted; the output's copies
    // keep what earlier saves of the output set.
    long long numberOf(const ParentEntry& entry) const
    {
        if (parts.sharesObjects && !entry.isObject && entry.place != none)
            return notedOfPage[entry.place];
        QPDFObjectHandle number = valueOf(dictionaryOf(copyOf(entry.source)), numberKey(entry));
        return number.isInteger() ? number.getIntValue() : -1;
    }

    // Numbers of annotations that the output's tree does not reach.
    void dropAnnotationNumbers(QPDFObjGen page)
    {
        auto numbered = index.numberedAnnotations.find(page);
        if (numbered == index.numberedAnnotations.end())
            return;
        for (QPDFObjGen annotation : numbered->second) {
            QPDFObjectHandle own = copyOf(annotation);
            if (entryOfHolder.count(annotation) == 0 && own.hasKey("/StructParent"))
                parts.set(own, "/StructParent", QPDFObjectHandle::newNull());
        }
    }

    // Written as text where the output's writer can, unless an element it
    // leads to is a direct object, which only libqpdf's values hold.
    QPDFObjectHandle parentTree()
    {
        ParentTreeNumbers text;
        if (parts.reserve && asNumbers(text)) {
            QPDFObjectHandle tree = parts.reserve(1);
            parts.text->push_back(parentTreeAsText(tree.getObjGen(), std::move(text)));
            return tree;
        }
        QPDFObjectHandle nothing = QPDFObjectHandle::newNull();
        auto handleOrNull = [&](size_t element) { return element == none ? nothing : handleOf(element); };
        std::vector<QPDFObjectHandle> numbers;
        for (const auto& [key, at] : order) {
            numbers.push_back(QPDFObjectHandle::newInteger(key));
            const ParentEntry& entry = entries[at];
            if (entry.isObject) {
                numbers.push_back(handleOrNull(entry.element));
                continue;
            }
            std::vector<QPDFObjectHandle> elements;
            for (size_t element : entry.elementOfMcid)
                elements.push_back(handleOrNull(element));
            numbers.push_back(QPDFObjectHandle::newArray(elements));
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Nums", QPDFObjectHandle::newArray(numbers));
        return parts.make(tree);
    }

    // False when an element is a direct object.
    bool asNumbers(ParentTreeNumbers& numbers) const
    {
        auto add = [this, &numbers](size_t element) {
            QPDFObjGen number = element == none ? QPDFObjGen() : numberOfElement(element);
            numbers.elements.push_back(number);
            return element == none || number.isIndirect();
        };
        for (const auto& [key, at] : order) {
            const ParentEntry& entry = entries[at];
            numbers.add(key, !entry.isObject);
            if (entry.isObject ? !add(entry.element)
                               : !std::all_of(entry.elementOfMcid.begin(), entry.elementOfMcid.end(), add))
                return false;
            numbers.close();
        }
        return true;
    }

    // The ids of the kept elements, each leading to the first element that has it.
    QPDFObjectHandle idTree()
    {
        std::vector<std::pair<std::string, size_t>> ids;
        for (size_t entry : chosen) {
            if (index.elements[entry].hasId)
                ids.emplace_back(index.elements[entry].id, entry);
        }
        if (ids.empty())
            return QPDFObjectHandle::newNull();
        std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QPDFObjectHandle> names;
        for (size_t at = 0; at < ids.size(); ++at) {
            if (at > 0 && ids[at].first == ids[at - 1].first)
                continue;
            names.push_back(QPDFObjectHandle::newString(ids[at].first));
            names.push_back(handleOf(ids[at].second));
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Names", QPDFObjectHandle::newArray(names));
        return parts.make(tree);
    }

    static constexpr size_t none = noStructureElement;

    const SourceParts& parts;
    StructureIndex& index;
    // Changed elements are written as text by the output's writer (ElementText).
    const bool asText;
    ObjGenMap<size_t> onOutput;             // the output's pages in the source: their places in the output
    std::vector<QPDFObjectHandle> pages;    // by place
    std::vector<QPDFObjGen> pageIds;
    std::vector<size_t> chosen;
    std::vector<const StructureKid*> keptKids;   // of the element being filled
    std::vector<bool> kept;                      // by entry: chosen
    std::vector<QPDFObjectHandle> handles;       // by entry: handleOf's, once asked for
    std::vector<size_t> entryOfPage;             // by place: the page's parent-tree entry, or none
    std::vector<long long> notedOfPage;          // by place: the number the index noted for the page; -1 for none
    ObjGenMap<size_t> entryOfHolder;             // other holders, by their numbers in the source
    std::vector<ParentEntry> entries;
    std::vector<std::pair<long long, size_t>> order;   // each entry's number into the parent tree, ascending
};

}  // namespace

void carryStructure(const SourceParts& parts)
{
    QPDFObjectHandle catalog = parts.catalog;
    catalog.removeKey("/StructTreeRoot");
    catalog.removeKey("/MarkInfo");
    StructureIndex& index = structureOf(parts.source);
    if (index.root.isNull())
        return;
    QPDFObjectHandle root = TreeBuilder(parts, index).build();
    if (root.isNull())
        return;
    catalog.replaceKey("/StructTreeRoot", root);
    QPDFObjectHandle marked = parts.source.qpdf.getRoot().getKey("/MarkInfo");
    if (!marked.isNull())
        catalog.replaceKey("/MarkInfo", parts.copy(marked));
}
