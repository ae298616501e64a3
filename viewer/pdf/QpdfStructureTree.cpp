#include "QpdfStructureTree.h"

#include "QpdfPages.h"
#include "QpdfKeyValue.h"
#include "QpdfStructureIndex.h"
#include "QpdfTreeChoice.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// What an element says of itself. Its place in the tree (/P, /K, /Pg) is the
// output's own, and /Ref may lead to elements that are not kept.
const char* const elementKeys[] = {"/Type", "/S",   "/ID", "/A",  "/C",          "/R",  "/T",
                                   "/Lang", "/Alt", "/E",  "/AF", "/ActualText", "/NS", "/PhoneticAlphabet",
                                   "/Phoneme"};
// Its place in the tree, which the output sets.
const char* const placeKeys[] = {"/P", "/K", "/Pg"};
// What the root says of the whole tree.
const char* const rootKeys[] = {"/RoleMap", "/ClassMap", "/Namespaces", "/PronunciationLexicon", "/AF"};
// Numbers past this are taken for damage, not kept.
const long long largestKey = 0x7fffffff;

// Where the parent tree leads from one number: marked content of a page or
// stream leads by its id to an element, an object to its element.
struct ParentEntry {
    QPDFObjectHandle holder;
    bool isObject;
    std::vector<QPDFObjectHandle> elementOfMcid;
    QPDFObjectHandle element;
};

QPDFObjectHandle dictionaryOf(QPDFObjectHandle holder) { return holder.isStream() ? holder.getDict() : holder; }

class TreeBuilder {
public:
    TreeBuilder(const SourceParts& parts, StructureIndex& index) : parts(parts), index(index)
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
            own.emplace(entry, parts.sharesObjects ? index.elements[entry].item
                                                   : parts.make(QPDFObjectHandle::newDictionary()));
        QPDFObjectHandle root = chosen.empty() ? QPDFObjectHandle::newNull() : ownRoot();
        std::vector<QPDFObjectHandle> top;
        for (size_t entry : chosen) {
            fillElement(entry, root);
            if (index.elements[entry].parent == noStructureElement)
                top.push_back(own.at(entry));
        }
        long long nextKey = numberHolders();
        if (!root.isNull()) {
            parts.set(root, "/K", QPDFObjectHandle::newArray(top));
            parts.set(root, "/ParentTree", parts.make(parentTree()));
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

    bool isOnOutput(QPDFObjectHandle page) const
    {
        return page.isIndirect() && onOutput.count(page.getObjGen()) > 0;
    }

    void fillElement(size_t entry, QPDFObjectHandle root)
    {
        StructureElement& from = index.elements[entry];
        QPDFObjectHandle element = own.at(entry);
        QPDFObjectHandle parent = from.parent == noStructureElement ? root : own.at(from.parent);
        QPDFObjectHandle givenPage = valueOf(from.keys, "/Pg");
        QPDFObjectHandle page = isOnOutput(givenPage) ? givenPage : QPDFObjectHandle::newNull();
        keptKids.clear();
        for (StructureKid& kid : from.kids)
            if (keep(kid, element))
                keptKids.push_back(&kid);
        if (parts.sharesObjects) {
            if (from.kidsAsStored && keptKids.size() == from.kids.size() && page.isNull() == givenPage.isNull() &&
                valueOf(from.keys, "/P").isSameObjectAs(parent) && holdsOnlyItsOwn(from.keys))
                return;
            for (const auto& [key, value] : from.keys.getDictAsMap())
                if (!isOwnKey(key))
                    parts.set(element, key, QPDFObjectHandle::newNull());
        } else {
            for (const char* key : elementKeys)
                if (from.keys.hasKey(key))
                    element.replaceKey(key, parts.copy(from.keys.getKey(key)));
        }
        parts.set(element, "/P", parent);
        parts.set(element, "/Pg", page.isNull() ? page : parts.copy(page));
        std::vector<QPDFObjectHandle> kids;
        for (StructureKid* kid : keptKids)
            kids.push_back(kidObject(*kid, page));
        parts.set(element, "/K", QPDFObjectHandle::newArray(kids));
    }

    // /Ref, or a key of some other writer's, may lead to elements that are not kept.
    static bool isOwnKey(const std::string& key)
    {
        static const std::set<std::string, std::less<>> own = [] {
            std::set<std::string, std::less<>> keys(std::begin(elementKeys), std::end(elementKeys));
            keys.insert(std::begin(placeKeys), std::end(placeKeys));
            return keys;
        }();
        return own.count(key) > 0;
    }

    static bool holdsOnlyItsOwn(QPDFObjectHandle item)
    {
        std::map<std::string, QPDFObjectHandle> keys = item.getDictAsMap();
        return std::all_of(keys.begin(), keys.end(), [](const auto& key) { return isOwnKey(key.first); });
    }

    // Whether the output keeps the kid: an element that is kept, content or
    // an object on its pages. Notes where the parent tree leads from it.
    bool keep(StructureKid& kid, QPDFObjectHandle element)
    {
        if (kid.kind == StructureKid::element)
            return own.count(kid.child) > 0;
        if (!isOnOutput(kid.page))
            return false;
        if (kid.kind == StructureKid::object) {
            ParentEntry& entry = entryOf(parts.copy(kid.target), true);
            if (entry.isObject)
                entry.element = element;
            return entry.isObject;
        }
        ParentEntry& entry = entryOf(parts.copy(kid.stream.isNull() ? kid.page : kid.stream), false);
        if (entry.isObject)
            return false;
        std::vector<QPDFObjectHandle>& ofMcid = entry.elementOfMcid;
        if (ofMcid.size() <= static_cast<size_t>(kid.mcid))
            ofMcid.resize(static_cast<size_t>(kid.mcid) + 1, QPDFObjectHandle::newNull());
        // An id claimed twice stays with the element that claimed it first.
        if (ofMcid[static_cast<size_t>(kid.mcid)].isNull())
            ofMcid[static_cast<size_t>(kid.mcid)] = element;
        return true;
    }

    // A kept kid as the output's element holds it.
    QPDFObjectHandle kidObject(StructureKid& kid, QPDFObjectHandle elementPage)
    {
        if (kid.kind == StructureKid::element)
            return own.at(kid.child);
        QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
        if (kid.kind == StructureKid::object) {
            reference.replaceKey("/Type", QPDFObjectHandle::newName("/OBJR"));
            reference.replaceKey("/Obj", parts.copy(kid.target));
            reference.replaceKey("/Pg", parts.copy(kid.page));
            return reference;
        }
        if (kid.stream.isNull() && elementPage.isIndirect() && elementPage.getObjGen() == kid.page.getObjGen())
            return QPDFObjectHandle::newInteger(kid.mcid);
        reference.replaceKey("/Type", QPDFObjectHandle::newName("/MCR"));
        reference.replaceKey("/Pg", parts.copy(kid.page));
        reference.replaceKey("/MCID", QPDFObjectHandle::newInteger(kid.mcid));
        if (!kid.stream.isNull())
            reference.replaceKey("/Stm", parts.copy(kid.stream));
        return reference;
    }

    // A holder is either an object or holds content, as it was first met.
    ParentEntry& entryOf(QPDFObjectHandle holder, bool isObject)
    {
        auto [slot, first] = entryOfHolder.try_emplace(holder.getObjGen(), entries.size());
        if (first)
            entries.push_back({holder, isObject, {}, QPDFObjectHandle::newNull()});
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
            QPDFObjectHandle own = parts.copy(page);
            auto found = entryOfHolder.find(own.getObjGen());
            if ((found == entryOfHolder.end() || entries[found->second].isObject) && own.hasKey("/StructParents"))
                parts.set(own, "/StructParents", QPDFObjectHandle::newNull());
            dropAnnotationNumbers(page);
        }
        QPDFObjectHandle given = valueOf(index.root, "/ParentTreeNextKey");
        long long next = given.isInteger() && given.getIntValue() >= 0 && given.getIntValue() <= largestKey
                             ? given.getIntValue()
                             : 0;
        std::unordered_set<long long> taken;
        keys.assign(entries.size(), -1);
        for (size_t at = 0; at < entries.size(); ++at) {
            QPDFObjectHandle number = valueOf(dictionaryOf(entries[at].holder), numberKey(entries[at]));
            if (number.isInteger() && number.getIntValue() >= 0 && number.getIntValue() < largestKey &&
                taken.insert(number.getIntValue()).second) {
                keys[at] = number.getIntValue();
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

    // Numbers of annotations that the output's tree does not reach.
    void dropAnnotationNumbers(QPDFObjectHandle page)
    {
        QPDFObjectHandle annotations = valueOf(page, "/Annots");
        if (!annotations.isArray())
            return;
        for (QPDFObjectHandle annotation : annotations.aitems()) {
            if (!annotation.isIndirect() || !annotation.isDictionary() || !annotation.hasKey("/StructParent"))
                continue;
            QPDFObjectHandle own = parts.copy(annotation);
            if (entryOfHolder.count(own.getObjGen()) == 0)
                parts.set(own, "/StructParent", QPDFObjectHandle::newNull());
        }
    }

    QPDFObjectHandle parentTree()
    {
        std::vector<std::pair<long long, size_t>> order;
        for (size_t at = 0; at < entries.size(); ++at)
            order.emplace_back(keys[at], at);
        std::sort(order.begin(), order.end());
        std::vector<QPDFObjectHandle> numbers;
        for (const auto& [key, at] : order) {
            numbers.push_back(QPDFObjectHandle::newInteger(key));
            const ParentEntry& entry = entries[at];
            numbers.push_back(entry.isObject ? entry.element : QPDFObjectHandle::newArray(entry.elementOfMcid));
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Nums", QPDFObjectHandle::newArray(numbers));
        return tree;
    }

    // The ids of the kept elements, each leading to the first element that has it.
    QPDFObjectHandle idTree()
    {
        std::vector<std::pair<std::string, QPDFObjectHandle>> ids;
        for (size_t entry : chosen) {
            QPDFObjectHandle id = valueOf(index.elements[entry].keys, "/ID");
            if (id.isString())
                ids.emplace_back(id.getStringValue(), own.at(entry));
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
    std::vector<StructureKid*> keptKids;   // of the element being filled
    std::unordered_map<size_t, QPDFObjectHandle> own;    // the output's element for each chosen entry
    ObjGenMap<size_t> entryOfHolder;                     // by the output's own holder
    std::vector<ParentEntry> entries;
    std::vector<long long> keys;   // by entry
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
