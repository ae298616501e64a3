#include "QpdfStructureIndex.h"

#include "QpdfKeyValue.h"
#include "StoredDictionaryReader.h"

#include <qpdf/QPDFNumberTreeObjectHelper.hh>

#include <algorithm>
#include <unordered_set>

namespace {

// The parent tree holds for each page (or stream) an array as long as its
// largest marked-content id. Ids run from 0 without many gaps; one far beyond
// the number of pieces of content the tree names there is taken for damage,
// which would otherwise make that array, in memory and in every output, as
// long as it says.
const long long largestMcid = 1 << 30;
const size_t mcidSlack = 64;

struct Walk {
    QPDFObjectHandle item;   // as its parent refers to it
    QPDFObjectHandle read;   // what it is
    size_t parent;
    size_t slot;   // its place among the parent's kids
};

// What the kids of the tree are checked against: the document's pages, and the
// page each annotation is on.
struct Pages {
    ObjGenSet pages;
    ObjGenMap<QPDFObjectHandle> pageOfAnnotation;
};

Pages pagesOf(QpdfDocument& doc)
{
    Pages found;
    for (QPDFObjectHandle page : *doc.pages) {
        found.pages.insert(page.getObjGen());
        QPDFObjectHandle annotations = valueOf(page, "/Annots");
        if (annotations.isArray())
            for (QPDFObjectHandle annotation : annotations.aitems())
                if (annotation.isDictionary() && annotation.isIndirect())
                    found.pageOfAnnotation.emplace(annotation.getObjGen(), page);
    }
    return found;
}

bool isPage(const Pages& pages, QPDFObjectHandle page)
{
    return page.isIndirect() && pages.pages.count(page.getObjGen()) > 0;
}

// A reference by its /Type, or, where a writer left that out, by the key
// only it has.
bool isReference(QPDFObjectHandle kid, const char* type, const char* key)
{
    if (!kid.isDictionary())
        return false;
    QPDFObjectHandle given = valueOf(kid, "/Type");
    return given.isNameAndEquals(type) || (!given.isName() && !kid.hasKey("/S") && kid.hasKey(key));
}

// The numbers by which pages and annotations lead into the parent tree must
// be there; a tree that cannot be read has none.
bool numbersLeadNowhere(QPDFObjectHandle root, QpdfDocument& doc, const Pages& pages,
                        StoredDictionaryReader& reader)
{
    std::unordered_set<long long> keys;
    try {
        // Not valueOf: asking whether the key is there reads the tree.
        QPDFObjectHandle tree = root.getKey("/ParentTree");
        std::vector<long long> stored;
        if (reader.readNumberKeys(tree, stored))
            keys.insert(stored.begin(), stored.end());
        else if (tree.isDictionary())
            for (const auto& entry : QPDFNumberTreeObjectHelper(tree, doc.qpdf, false))
                keys.insert(entry.first);
    } catch (const std::exception&) {
        return true;
    }
    auto leadsNowhere = [&keys](QPDFObjectHandle holder, const char* key) {
        QPDFObjectHandle number = valueOf(holder, key);
        return number.isInteger() && keys.count(number.getIntValue()) == 0;
    };
    for (QPDFObjectHandle page : *doc.pages)
        if (leadsNowhere(page, "/StructParents"))
            return true;
    for (const auto& annotation : pages.pageOfAnnotation)
        if (leadsNowhere(doc.qpdf.getObject(annotation.first), "/StructParent"))
            return true;
    return false;
}

StructureKid kidOf(StructureKid::Kind kind)
{
    StructureKid kid;
    kid.kind = kind;
    return kid;
}

class Indexer {
public:
    Indexer(QpdfDocument& doc, StructureIndex& index)
        : doc(doc), index(index), pages(pagesOf(doc)), reader(doc, doc.copiedSources.empty())
    {
    }

    void run()
    {
        index.damaged = numbersLeadNowhere(index.root, doc, pages, reader);
        if (index.root.isIndirect())
            seen.insert(index.root.getObjGen());
        queueElements(index.root.getKey("/K"), noStructureElement);
        // Depth first, kids in order; an element met again (a loop, or one
        // with two parents) is left where it was met first.
        while (!pending.empty()) {
            Walk at = pending.back();
            pending.pop_back();
            if (!at.read.isDictionary() || !at.read.getKey("/S").isName() ||
                (at.item.isIndirect() && !seen.insert(at.item.getObjGen()).second)) {
                index.damaged = true;
                continue;
            }
            size_t entry = index.elements.size();
            if (at.parent != noStructureElement)
                index.elements[at.parent].kids[at.slot].child = entry;
            QPDFObjectHandle page = valueOf(at.read, "/Pg");
            ownPages.push_back(isPage(pages, page));
            // /Pg is not inherited, yet some writers leave it to the parent.
            defaultPages.push_back(ownPages.back()                   ? page
                                   : at.parent != noStructureElement ? defaultPages[at.parent]
                                                                     : QPDFObjectHandle::newNull());
            index.elements.push_back({at.parent, at.item, at.read, {}});
            readKids(entry);
        }
        indexByPage();
    }

private:
    static std::vector<QPDFObjectHandle> itemsOf(QPDFObjectHandle kids)
    {
        return kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>{kids};
    }

    // The root's kids are elements only.
    void queueElements(QPDFObjectHandle kids, size_t parent)
    {
        std::vector<QPDFObjectHandle> items = kids.isNull() ? std::vector<QPDFObjectHandle>() : itemsOf(kids);
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            pending.push_back({*item, reader.read(*item), parent, 0});
    }

    void readKids(size_t entry)
    {
        QPDFObjectHandle kids = index.elements[entry].keys.getKey("/K");
        if (kids.isNull())
            return;
        std::vector<Walk> elements;
        for (QPDFObjectHandle item : itemsOf(kids)) {
            QPDFObjectHandle kid = reader.read(item);
            if (kid.isInteger()) {
                addContent(entry, defaultPages[entry], QPDFObjectHandle::newNull(), kid);
                if (!ownPages[entry])
                    asRead(entry, false);
            } else if (isReference(kid, "/MCR", "/MCID")) {
                QPDFObjectHandle page = valueOf(kid, "/Pg");
                addContent(entry, pageOf(page, entry), valueOf(kid, "/Stm"), valueOf(kid, "/MCID"));
                asRead(entry, page.isNull() ? ownPages[entry] : isPage(pages, page));
            } else if (isReference(kid, "/OBJR", "/Obj")) {
                addObject(entry, kid);
            } else if (kid.isDictionary()) {
                elements.push_back({item, kid, entry, addKid(entry, kidOf(StructureKid::element))});
            } else {
                damage(entry);
            }
        }
        for (auto element = elements.rbegin(); element != elements.rend(); ++element)
            pending.push_back(*element);
    }

    QPDFObjectHandle pageOf(QPDFObjectHandle page, size_t entry)
    {
        return isPage(pages, page) ? page : defaultPages[entry];
    }

    void asRead(size_t entry, bool asStored)
    {
        if (!asStored)
            index.elements[entry].kidsAsStored = false;
    }

    void damage(size_t entry)
    {
        index.damaged = true;
        asRead(entry, false);
    }

    size_t addKid(size_t entry, const StructureKid& kid)
    {
        std::vector<StructureKid>& kids = index.elements[entry].kids;
        kids.push_back(kid);
        return kids.size() - 1;
    }

    static QPDFObjGen holderOf(const StructureKid& kid)
    {
        QPDFObjectHandle holder = kid.stream;
        return (holder.isNull() ? kid.page : holder).getObjGen();
    }

    // Once every kid is known: ids far out of line are dropped, and the
    // elements are listed under the pages their content is on.
    void indexByPage()
    {
        ObjGenMap<size_t> pieces;
        for (const StructureElement& element : index.elements)
            for (const StructureKid& kid : element.kids)
                if (kid.kind == StructureKid::content)
                    ++pieces[holderOf(kid)];
        for (size_t entry = 0; entry < index.elements.size(); ++entry) {
            std::vector<StructureKid>& kids = index.elements[entry].kids;
            auto outOfLine = [&](const StructureKid& kid) {
                return kid.kind == StructureKid::content &&
                       static_cast<size_t>(kid.mcid) > 2 * pieces[holderOf(kid)] + mcidSlack;
            };
            size_t before = kids.size();
            kids.erase(std::remove_if(kids.begin(), kids.end(), outOfLine), kids.end());
            if (kids.size() != before)
                damage(entry);
            for (const StructureKid& kid : kids) {
                if (kid.kind == StructureKid::element)
                    continue;
                std::vector<size_t>& onPage = index.elementsOfPage[kid.page.getObjGen()];
                if (onPage.empty() || onPage.back() != entry)
                    onPage.push_back(entry);
            }
        }
    }

    void addContent(size_t entry, QPDFObjectHandle page, QPDFObjectHandle stream, QPDFObjectHandle mcid)
    {
        if (page.isNull() || !mcid.isInteger() || mcid.getIntValue() < 0 || mcid.getIntValue() > largestMcid ||
            !(stream.isNull() || stream.isStream())) {
            damage(entry);
            return;
        }
        StructureKid kid = kidOf(StructureKid::content);
        kid.page = page;
        kid.stream = stream;
        kid.mcid = static_cast<int>(mcid.getIntValue());
        addKid(entry, kid);
    }

    // An annotation is on the page whose /Annots holds it, whatever /Pg says;
    // one on no page never comes along.
    void addObject(size_t entry, QPDFObjectHandle reference)
    {
        StructureKid kid = kidOf(StructureKid::object);
        kid.target = reference.getKey("/Obj");
        QPDFObjectHandle page = valueOf(reference, "/Pg");
        if (kid.target.isIndirect()) {
            auto annotation = pages.pageOfAnnotation.find(kid.target.getObjGen());
            if (annotation != pages.pageOfAnnotation.end())
                kid.page = annotation->second;
            else if (kid.target.isStream())
                kid.page = pageOf(page, entry);
        }
        if (kid.page.isNull()) {
            damage(entry);
            return;
        }
        asRead(entry, page.isNull() || page.isSameObjectAs(kid.page));
        addKid(entry, kid);
    }

    QpdfDocument& doc;
    StructureIndex& index;
    Pages pages;
    // Elements and references as stored serve while the document holds its tree as read.
    StoredDictionaryReader reader;
    ObjGenSet seen;
    std::vector<Walk> pending;
    std::vector<QPDFObjectHandle> defaultPages;   // by entry: the page its bare ids are on
    std::vector<bool> ownPages;                   // by entry: whether its own /Pg is that page
};

}  // namespace

StructureIndex& structureOf(QpdfDocument& doc)
{
    if (!doc.structure) {
        auto index = std::make_unique<StructureIndex>();
        index->root = doc.qpdf.getRoot().getKey("/StructTreeRoot");
        if (index->root.isDictionary())
            Indexer(doc, *index).run();
        else
            index->root = QPDFObjectHandle::newNull();
        doc.structure = std::move(index);
    }
    return *doc.structure;
}

bool takeStructureDamage(QpdfDocument& doc)
{
    if (!doc.structure || !doc.structure->damaged || doc.structure->damageTold)
        return false;
    doc.structure->damageTold = true;
    return true;
}
