#include "QpdfStructureTree.h"

#include "QpdfPages.h"
#include "QpdfKeyValue.h"
#include "QpdfParentTreeText.h"
#include "QpdfStructureIndex.h"
#include "QpdfTreeChoice.h"
#include "StoredPlainDictionary.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// What the root says of the whole tree.
const char* const rootKeys[] = {"/RoleMap", "/ClassMap", "/Namespaces", "/PronunciationLexicon", "/AF"};
// Numbers past this are taken for damage, not kept.
const long long largestKey = 0x7fffffff;

// Where the parent tree leads from one number: marked content of a page or
// stream leads by its id to an element, an object to its element.
struct ParentEntry {
    QPDFObjGen source;   // the holder in the source
    QPDFObjectHandle holder;   // the output's
    bool isObject;
    std::vector<QPDFObjectHandle> elementOfMcid;
    QPDFObjectHandle element;   // of an object, set as soon as its entry is made
};

QPDFObjectHandle dictionaryOf(QPDFObjectHandle holder) { return holder.isStream() ? holder.getDict() : holder; }

class TreeBuilder {
public:
    TreeBuilder(const SourceParts& parts, StructureIndex& index)
        : parts(parts), index(index), own(index.elements.size())
    {
        for (ASInt32 position : parts.sourcePages) {
            QPDFObjectHandle page = pageAt(parts.source, position);
            if (onOutput.emplace(page.getObjGen(), page).second) {
                pages.push_back(page);
                pageIds.push_back(page.getObjGen());
            }
        }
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
        for (size_t entry : chosen)
            own[entry] = parts.sharesObjects ? index.elements[entry].item : parts.make(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle root = chosen.empty() ? QPDFObjectHandle::newNull() : ownRoot();
        std::vector<QPDFObjectHandle> top;
        for (size_t entry : chosen) {
            fillElement(entry, root);
            if (index.elements[entry].parent == noStructureElement)
                top.push_back(own[entry]);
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

    bool isOnOutput(QPDFObjGen page) const { return onOutput.count(page) > 0; }

    void fillElement(size_t entry, QPDFObjectHandle root)
    {
        const StructureElement& from = index.elements[entry];
        QPDFObjectHandle element = own[entry];
        QPDFObjectHandle parent = from.parent == noStructureElement ? root : own[from.parent];
        QPDFObjGen page = isOnOutput(from.page) ? from.page : QPDFObjGen();
        keptKids.clear();
        for (const StructureKid& kid : from.kids)
            if (keep(kid, element))
                keptKids.push_back(&kid);
        if (parts.sharesObjects) {
            // Unchanged, it is the source's object as stored: no libqpdf value of it is made.
            if (from.kidsAsStored && keptKids.size() == from.kids.size() && page.isIndirect() == from.hasPage &&
                parent.isIndirect() && from.storedParent == parent.getObjGen() && !from.holdsOthers)
                return;
            resolveAsStored(entry);
            if (from.holdsOthers)
                for (const std::string& key : element.getKeys())
                    if (!isOwnElementKey(key))
                        parts.set(element, key, QPDFObjectHandle::newNull());
        } else {
            QPDFObjectHandle item = from.item;
            for (const char* key : elementKeys)
                if (item.hasKey(key))
                    element.replaceKey(key, parts.copy(item.getKey(key)));
        }
        parts.set(element, "/P", parent);
        parts.set(element, "/Pg", page.isIndirect() ? parts.copy(onOutput.at(page)) : QPDFObjectHandle::newNull());
        std::vector<QPDFObjectHandle> kids;
        for (const StructureKid* kid : keptKids)
            kids.push_back(kidObject(*kid, page));
        parts.set(element, "/K", QPDFObjectHandle::newArray(kids));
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
        QPDFObjGen number = element.item.getObjGen();
        if (readStoredPlainDictionary(storedBytesOf(*parts.source.file), element.storedAt, number, stored,
                                      index.scanned.lengthOf(number)))
            parts.source.qpdf.replaceObject(number, stored.toHandle(parts.source.qpdf));
    }

    // Whether the output keeps the kid: an element that is kept, content or
    // an object on its pages. Notes where the parent tree leads from it.
    bool keep(const StructureKid& kid, QPDFObjectHandle element)
    {
        if (kid.kind == StructureKid::element)
            return kid.child != noStructureElement && own[kid.child].isInitialized();
        if (!isOnOutput(kid.page))
            return false;
        if (kid.kind == StructureKid::object) {
            ParentEntry& entry = entryOf(kid.target, true);
            if (entry.isObject)
                entry.element = element;
            return entry.isObject;
        }
        ParentEntry& entry = entryOf(kid.stream.isIndirect() ? kid.stream : kid.page, false);
        if (entry.isObject)
            return false;
        std::vector<QPDFObjectHandle>& ofMcid = entry.elementOfMcid;
        if (ofMcid.size() <= static_cast<size_t>(kid.mcid))
            ofMcid.resize(static_cast<size_t>(kid.mcid) + 1, none);
        // An id claimed twice stays with the element that claimed it first.
        if (ofMcid[static_cast<size_t>(kid.mcid)].isNull())
            ofMcid[static_cast<size_t>(kid.mcid)] = element;
        return true;
    }

    // The output's own copy of a source object named by its number.
    QPDFObjectHandle copyOf(QPDFObjGen object) const
    {
        auto page = onOutput.find(object);
        return parts.copy(page != onOutput.end() ? page->second : parts.source.qpdf.getObject(object));
    }

    // A kept kid as the output's element holds it.
    QPDFObjectHandle kidObject(const StructureKid& kid, QPDFObjGen elementPage)
    {
        if (kid.kind == StructureKid::element)
            return own[kid.child];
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
    // Holders go by their numbers in the source.
    ParentEntry& entryOf(QPDFObjGen holder, bool isObject)
    {
        auto [slot, first] = entryOfHolder.try_emplace(holder, entries.size());
        if (first)
            entries.push_back({holder, copyOf(holder), isObject, {}, QPDFObjectHandle()});
        return entries[slot->second];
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
        for (QPDFObjectHandle page : pages) {
            auto found = entryOfHolder.find(page.getObjGen());
            QPDFObjectHandle own = parts.copy(page);
            bool numbered = parts.sharesObjects ? index.numberOf.count(page.getObjGen()) > 0 : own.hasKey("/StructParents");
            if ((found == entryOfHolder.end() || entries[found->second].isObject) && numbered)
                parts.set(own, "/StructParents", QPDFObjectHandle::newNull());
            dropAnnotationNumbers(page.getObjGen());
        }
        QPDFObjectHandle given = valueOf(index.root, "/ParentTreeNextKey");
        long long next = given.isInteger() && given.getIntValue() >= 0 && given.getIntValue() <= largestKey
                             ? given.getIntValue()
                             : 0;
        std::unordered_set<long long> taken;
        keys.assign(entries.size(), -1);
        for (size_t at = 0; at < entries.size(); ++at) {
            long long number = numberOf(entries[at]);
            if (number >= 0 && number < largestKey && taken.insert(number).second) {
                keys[at] = number;
                next = std::max(next, keys[at] + 1);
            }
        }
        for (size_t at = 0; at < entries.size(); ++at) {
            if (keys[at] >= 0)
                continue;
            keys[at] = next;
            parts.set(dictionaryOf(entries[at].holder), numberKey(entries[at]), QPDFObjectHandle::newInteger(next++));
        }
        return next;
    }

    // The number a holder has into the parent tree; -1 for none. A page of
    // the source's own has the number the index noted; the output's copies
    // keep what earlier saves of the output set.
    long long numberOf(const ParentEntry& entry) const
    {
        if (parts.sharesObjects && !entry.isObject && isOnOutput(entry.source)) {
            auto noted = index.numberOf.find(entry.source);
            return noted != index.numberOf.end() ? noted->second : -1;
        }
        QPDFObjectHandle number = valueOf(dictionaryOf(entry.holder), numberKey(entry));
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
        std::vector<std::pair<long long, size_t>> order;
        for (size_t at = 0; at < entries.size(); ++at)
            order.emplace_back(keys[at], at);
        std::sort(order.begin(), order.end());
        ParentTreeNumbers text;
        if (parts.reserve && asNumbers(order, text)) {
            QPDFObjectHandle tree = parts.reserve(1);
            parts.text->push_back(parentTreeAsText(tree.getObjGen(), std::move(text)));
            return tree;
        }
        std::vector<QPDFObjectHandle> numbers;
        for (const auto& [key, at] : order) {
            numbers.push_back(QPDFObjectHandle::newInteger(key));
            const ParentEntry& entry = entries[at];
            numbers.push_back(entry.isObject ? entry.element : QPDFObjectHandle::newArray(entry.elementOfMcid));
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Nums", QPDFObjectHandle::newArray(numbers));
        return parts.make(tree);
    }

    // False when an element is a direct object.
    bool asNumbers(const std::vector<std::pair<long long, size_t>>& order, ParentTreeNumbers& numbers) const
    {
        auto add = [&numbers](QPDFObjectHandle element) {
            if (element.isIndirect())
                numbers.elements.push_back(element.getObjGen());
            else if (element.isNull())
                numbers.elements.emplace_back();
            else
                return false;
            return true;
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
        std::vector<std::pair<std::string, QPDFObjectHandle>> ids;
        for (size_t entry : chosen) {
            if (index.elements[entry].hasId)
                ids.emplace_back(index.elements[entry].id, own[entry]);
        }
        if (ids.empty())
            return QPDFObjectHandle::newNull();
        std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QPDFObjectHandle> names;
        for (size_t at = 0; at < ids.size(); ++at) {
            if (at > 0 && ids[at].first == ids[at - 1].first)
                continue;
            names.push_back(QPDFObjectHandle::newString(ids[at].first));
            names.push_back(ids[at].second);
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Names", QPDFObjectHandle::newArray(names));
        return parts.make(tree);
    }

    const SourceParts& parts;
    StructureIndex& index;
    ObjGenMap<QPDFObjectHandle> onOutput;   // the output's pages in the source
    std::vector<QPDFObjectHandle> pages;    // the same in the output's order
    std::vector<QPDFObjGen> pageIds;
    std::vector<size_t> chosen;
    std::vector<const StructureKid*> keptKids;   // of the element being filled
    std::vector<QPDFObjectHandle> own;          // by entry: the output's element, uninitialised unless chosen
    ObjGenMap<size_t> entryOfHolder;            // by the holder's number in the source
    std::vector<ParentEntry> entries;
    std::vector<long long> keys;   // by entry
    // Ids that no element claims: one null serves them all, made once rather than per page.
    QPDFObjectHandle none = QPDFObjectHandle::newNull();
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
