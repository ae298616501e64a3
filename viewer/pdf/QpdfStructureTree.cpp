#include "QpdfStructureTree.h"

#include "QpdfPages.h"
#include "QpdfStructureIndex.h"
#include "QpdfTreeChoice.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// What an element says of itself. Its place in the tree (/P, /K, /Pg) is the
// output's own, and /Ref may lead to elements that are not kept.
const char* const elementKeys[] = {"/Type", "/S",   "/ID", "/A",  "/C",          "/R",  "/T",
                                   "/Lang", "/Alt", "/E",  "/AF", "/ActualText", "/NS", "/PhoneticAlphabet",
                                   "/Phoneme"};
// What the root says of the whole tree.
const char* const rootKeys[] = {"/RoleMap", "/ClassMap", "/Namespaces", "/PronunciationLexicon", "/AF"};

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
        // ancestors, in the tree's order.
        chosen = chooseWithAncestors(index.elements.size(), index.elementsOfPage, pageIds,
                                     [this](size_t entry) { return index.elements[entry].parent; });
        for (size_t entry : chosen)
            made.emplace(entry, parts.make(QPDFObjectHandle::newDictionary()));
        QPDFObjectHandle root = chosen.empty() ? QPDFObjectHandle::newNull() : makeRoot();
        std::vector<QPDFObjectHandle> top;
        for (size_t entry : chosen) {
            fillElement(entry, root);
            if (index.elements[entry].parent == noStructureElement)
                top.push_back(made.at(entry));
        }
        long long nextKey = numberHolders();
        if (!root.isNull()) {
            root.replaceKey("/K", QPDFObjectHandle::newArray(top));
            root.replaceKey("/ParentTree", parts.make(parentTree()));
            root.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(nextKey));
            QPDFObjectHandle ids = idTree();
            if (!ids.isNull())
                root.replaceKey("/IDTree", parts.make(ids));
        }
        return root;
    }

private:
    QPDFObjectHandle makeRoot()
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
        QPDFObjectHandle element = made.at(entry);
        for (const char* key : elementKeys)
            if (from.item.hasKey(key))
                element.replaceKey(key, parts.copy(from.item.getKey(key)));
        element.replaceKey("/P", from.parent == noStructureElement ? root : made.at(from.parent));
        QPDFObjectHandle page = valueOf(from.item, "/Pg");
        if (!isOnOutput(page))
            page = QPDFObjectHandle::newNull();
        else
            element.replaceKey("/Pg", parts.copy(page));
        std::vector<QPDFObjectHandle> kids;
        for (StructureKid& kid : from.kids) {
            QPDFObjectHandle kept = keptKid(kid, element, page);
            if (!kept.isNull())
                kids.push_back(kept);
        }
        element.replaceKey("/K", QPDFObjectHandle::newArray(kids));
    }

    // The kid as the output holds it, or null when it is not on its pages.
    QPDFObjectHandle keptKid(StructureKid& kid, QPDFObjectHandle element, QPDFObjectHandle elementPage)
    {
        if (kid.kind == StructureKid::element) {
            auto found = made.find(kid.child);
            return found != made.end() ? found->second : QPDFObjectHandle::newNull();
        }
        if (!isOnOutput(kid.page))
            return QPDFObjectHandle::newNull();
        if (kid.kind == StructureKid::object) {
            QPDFObjectHandle target = parts.copy(kid.target);
            ParentEntry& entry = entryOf(target, true);
            if (!entry.isObject)
                return QPDFObjectHandle::newNull();
            entry.element = element;
            QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
            reference.replaceKey("/Type", QPDFObjectHandle::newName("/OBJR"));
            reference.replaceKey("/Obj", target);
            reference.replaceKey("/Pg", parts.copy(kid.page));
            return reference;
        }
        QPDFObjectHandle holder = parts.copy(kid.stream.isNull() ? kid.page : kid.stream);
        ParentEntry& entry = entryOf(holder, false);
        if (entry.isObject)
            return QPDFObjectHandle::newNull();
        std::vector<QPDFObjectHandle>& ofMcid = entry.elementOfMcid;
        if (ofMcid.size() <= static_cast<size_t>(kid.mcid))
            ofMcid.resize(static_cast<size_t>(kid.mcid) + 1, QPDFObjectHandle::newNull());
        // An id claimed twice stays with the element that claimed it first.
        if (ofMcid[static_cast<size_t>(kid.mcid)].isNull())
            ofMcid[static_cast<size_t>(kid.mcid)] = element;
        if (kid.stream.isNull() && elementPage.isIndirect() && elementPage.getObjGen() == kid.page.getObjGen())
            return QPDFObjectHandle::newInteger(kid.mcid);
        QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
        reference.replaceKey("/Type", QPDFObjectHandle::newName("/MCR"));
        reference.replaceKey("/Pg", parts.copy(kid.page));
        reference.replaceKey("/MCID", QPDFObjectHandle::newInteger(kid.mcid));
        if (!kid.stream.isNull())
            reference.replaceKey("/Stm", holder);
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

    // Numbers the holders, pages first in the output's order, and writes
    // each number into its holder; the output's pages and annotations that
    // lead nowhere lose theirs. Gives the next free number.
    long long numberHolders()
    {
        keys.assign(entries.size(), -1);
        long long next = 0;
        for (QPDFObjectHandle page : pages) {
            QPDFObjectHandle own = parts.copy(page);
            auto found = entryOfHolder.find(own.getObjGen());
            if (found != entryOfHolder.end() && !entries[found->second].isObject) {
                keys[found->second] = next;
                parts.set(own, "/StructParents", QPDFObjectHandle::newInteger(next++));
            } else if (own.hasKey("/StructParents")) {
                parts.set(own, "/StructParents", QPDFObjectHandle::newNull());
            }
            dropAnnotationNumbers(page);
        }
        for (size_t at = 0; at < entries.size(); ++at) {
            if (keys[at] >= 0)
                continue;
            keys[at] = next;
            parts.set(dictionaryOf(entries[at].holder), entries[at].isObject ? "/StructParent" : "/StructParents",
                      QPDFObjectHandle::newInteger(next++));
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
            QPDFObjectHandle id = valueOf(index.elements[entry].item, "/ID");
            if (id.isString())
                ids.emplace_back(id.getStringValue(), made.at(entry));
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
        return tree;
    }

    const SourceParts& parts;
    StructureIndex& index;
    ObjGenMap<QPDFObjectHandle> onOutput;   // the output's pages in the source
    std::vector<QPDFObjectHandle> pages;    // the same in the output's order
    std::vector<QPDFObjGen> pageIds;
    std::vector<size_t> chosen;
    std::unordered_map<size_t, QPDFObjectHandle> made;   // the output's element for each chosen entry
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
