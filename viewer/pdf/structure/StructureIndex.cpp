#include "viewer/pdf/structure/StructureIndex.h"

#include "viewer/pdf/document/ObjectNumberSet.h"
#include "viewer/pdf/document/QpdfKeyValue.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/document/StoredReading.h"
#include "viewer/pdf/stored/StoredDictionaryReader.h"

#include <qpdf/QPDFNumberTreeObjectHelper.hh>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The parent tree holds for each page (or stream) an array as long as its
// largest marked-content id. Ids run from 0 without many gaps; one far beyond
// the number of pieces of content the tree names there is taken for damage,
// which would otherwise make that array, in memory and in every output, as
// long as it says.
const long long largestMcid = 1 << 30;
const size_t mcidSlack = 64;

// A value of the tree as the walk reads it, however it was read. A reference
// to no object reads as absent, as libqpdf reads it as null.
struct Value {
    enum Kind { absent, integer, reference, other } kind = absent;
    long long number = 0;
    QPDFObjGen object;
};

Value valueOfHandle(QPDFObjectHandle value)
{
    if (value.isInteger())
        return {Value::integer, value.getIntValue(), {}};
    if (value.isNull())
        return {};
    if (value.isIndirect())
        return {Value::reference, 0, value.getObjGen()};
    return {Value::other, 0, {}};
}

// A kid as its parent's /K holds it: a dictionary written within it (read
// by libqpdf), or a value.
struct KidItem {
    QPDFObjectHandle direct;
    Value value;
};

// The number of a kid that is no direct object; 0 0 otherwise.
QPDFObjGen numberOf(const KidItem& kid)
{
    return kid.value.kind == Value::reference ? kid.value.object : QPDFObjGen();
}

KidItem kidItemOf(QPDFObjectHandle item)
{
    if (!item.isIndirect() && item.isDictionary())
        return {item, {}};
    if (item.isIndirect())
        return {QPDFObjectHandle(), {Value::reference, 0, item.getObjGen()}};
    return {QPDFObjectHandle(), valueOfHandle(item)};
}

// What a dictionary's /Type says, as far as the walk asks.
enum class TreeType { none, markedContent, object, other };

TreeType treeTypeOf(std::string_view name)
{
    return name == "/MCR" ? TreeType::markedContent : name == "/OBJR" ? TreeType::object : TreeType::other;
}

// A dictionary of the tree (an element, or a marked-content or object
// reference) as the walk reads it. Its kids lie in the walk's one list of
// kids read (`Kids`): a vector each would cost an allocation an element.
struct TreeDictionary {
    bool dictionary = false;
    TreeType type = TreeType::none;   // /Type, when a name
    bool hasS = false;
    bool structureType = false;     // /S is a name
    Value parent, page, mcid, stream, object;   // /P, /Pg, /MCID, /Stm, /Obj
    size_t firstKid = 0;
    size_t kidCount = 0;
    bool hasId = false;             // /ID is a string
    std::string id;
    bool holdsOthers = false;
    unsigned long long storedAt = 0;   // where it was read from the stored bytes
    Value integer;   // what a kid that is an integer, not a dictionary, holds
};

using Kids = std::vector<KidItem>;

TreeDictionary readHandle(QPDFObjectHandle read, Kids& kids)
{
    TreeDictionary got;
    if (read.isInteger())
        got.integer = valueOfHandle(read);
    if (!read.isDictionary())
        return got;
    got.dictionary = true;
    QPDFObjectHandle type = valueOf(read, "/Type");
    if (type.isName())
        got.type = treeTypeOf(type.getName());
    QPDFObjectHandle structureType = valueOf(read, "/S");
    got.hasS = !structureType.isNull();
    got.structureType = structureType.isName();
    got.parent = valueOfHandle(valueOf(read, "/P"));
    got.page = valueOfHandle(valueOf(read, "/Pg"));
    got.mcid = valueOfHandle(valueOf(read, "/MCID"));
    got.stream = valueOfHandle(valueOf(read, "/Stm"));
    got.object = valueOfHandle(valueOf(read, "/Obj"));
    QPDFObjectHandle items = valueOf(read, "/K");
    got.firstKid = kids.size();
    if (items.isArray()) {
        for (QPDFObjectHandle item : items.aitems())
            kids.push_back(kidItemOf(item));
    } else if (!items.isNull()) {
        kids.push_back(kidItemOf(items));
    }
    got.kidCount = kids.size() - got.firstKid;
    QPDFObjectHandle id = valueOf(read, "/ID");
    got.hasId = id.isString();
    if (got.hasId)
        got.id = id.getStringValue();
    for (const std::string& key : read.getKeys())
        got.holdsOthers = got.holdsOthers || !isOwnElementKey(key);
    return got;
}

struct Walk {
    QPDFObjGen number;         // as its parent refers to it: by number,
    QPDFObjectHandle direct;   // or written within the parent
    TreeDictionary read;     // what it is
    size_t parent;
    size_t slot;   // its place among the parent's kids
};

// What the kids of the tree are checked against: the document's pages, and the
// page each annotation is on.
struct Pages {
    explicit Pages(QpdfDocument& doc) : pages(storedOffsetsOf(doc)) {}

    ObjectNumberSet pages;
    ObjGenMap<QPDFObjGen> pageOfAnnotation;   // the first page that lists it
    std::vector<std::pair<QPDFObjGen, QPDFObjGen>> annotations;   // page and annotation, as each page lists them
};

Pages pagesOf(QpdfDocument& doc)
{
    Pages found(doc);
    for (size_t index = 0; index < pageCount(doc); ++index) {
        QPDFObjGen page = pageNumberAt(doc, static_cast<ASInt32>(index));
        found.pages.insert(page);
        QPDFObjectHandle annotations = annotationsAt(doc, static_cast<ASInt32>(index));
        if (annotations.isArray())
            for (QPDFObjectHandle annotation : annotations.aitems())
                if (annotation.isDictionary() && annotation.isIndirect()) {
                    found.pageOfAnnotation.emplace(annotation.getObjGen(), page);
                    found.annotations.emplace_back(page, annotation.getObjGen());
                }
    }
    return found;
}

bool isPage(const Pages& pages, const Value& page)
{
    return page.kind == Value::reference && pages.pages.contains(page.object);
}

// A reference by its /Type, or, where a writer left that out, by the key
// only it has.
bool isReference(const TreeDictionary& kid, TreeType type, const Value& key)
{
    return kid.dictionary && (kid.type == type || (kid.type == TreeType::none && !kid.hasS && key.kind != Value::absent));
}

// The keys of the parent tree, sorted; false when it cannot be read.
bool parentTreeKeys(QPDFObjectHandle root, QpdfDocument& doc, StoredDictionaryReader& reader,
                    std::vector<long long>& keys)
{
    try {
        // Not valueOf: asking whether the key is there reads the tree.
        QPDFObjectHandle tree = root.getKey("/ParentTree");
        if (!reader.readNumberKeys(tree, keys) && tree.isDictionary())
            for (const auto& entry : QPDFNumberTreeObjectHelper(tree, doc.qpdf, false))
                keys.push_back(entry.first);
    } catch (const std::exception&) {
        return false;
    }
    // Stored in order as a rule; a tree out of order is damage the lookups must survive.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    return true;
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
        : doc(doc), index(index), pages(pagesOf(doc)), reader(doc, doc.copiedSources.empty()),
          seen(storedOffsetsOf(doc))
    {
    }

    void run()
    {
        index.damaged = numbersLeadNowhere();
        if (index.root.isIndirect())
            seen.insert(index.root.getObjGen());
        queueElements(index.root.getKey("/K"));
        // Depth first, kids in order; an element met again (a loop, or one
        // with two parents) is left where it was met first.
        while (!pending.empty()) {
            Walk at = std::move(pending.back());
            pending.pop_back();
            if (!at.read.dictionary || !at.read.structureType ||
                (at.number.isIndirect() && !seen.insert(at.number))) {
                index.damaged = true;
                continue;
            }
            size_t entry = index.elements.size();
            if (at.parent != noStructureElement)
                index.elements[at.parent].kids[at.slot].child = entry;
            const TreeDictionary& read = at.read;
            ownPages.push_back(isPage(pages, read.page));
            // /Pg is not inherited, yet some writers leave it to the parent.
            defaultPages.push_back(ownPages.back()                   ? read.page.object
                                   : at.parent != noStructureElement ? defaultPages[at.parent]
                                                                     : QPDFObjGen());
            StructureElement element;
            element.parent = at.parent;
            element.number = at.number;
            element.direct = at.direct;
            element.storedParent = read.parent.kind == Value::reference ? read.parent.object : QPDFObjGen();
            element.page = read.page.kind == Value::reference ? read.page.object : QPDFObjGen();
            element.hasPage = read.page.kind != Value::absent;
            element.hasId = read.hasId;
            element.id = read.id;
            element.holdsOthers = read.holdsOthers;
            element.storedAt = read.storedAt;
            index.elements.push_back(std::move(element));
            readKids(entry, read.firstKid, read.kidCount);
        }
        indexByPage();
    }

private:
    // The numbers by which pages and annotations lead into the parent tree,
    // noted for the outputs, must be there; a tree that cannot be read has none.
    bool numbersLeadNowhere()
    {
        std::vector<long long> keys;
        bool read = parentTreeKeys(index.root, doc, reader, keys);
        bool nowhere = !read;
        // One lookup a holder: libqpdf reads a key that is there as cheaply
        // as it tells whether it is, and nearly every page of a tagged
        // document has its number.
        auto noteNumber = [&](QPDFObjGen holder, bool integer, long long value) {
            index.numberOf[holder] = integer ? value : -1;
            nowhere = nowhere || (read && integer && !std::binary_search(keys.begin(), keys.end(), value));
        };
        auto note = [&](QPDFObjectHandle holder, const std::string& key) {
            QPDFObjectHandle number = holder.getKey(key);
            if (!number.isNull())
                noteNumber(holder.getObjGen(), number.isInteger(), number.isInteger() ? number.getIntValue() : -1);
        };
        const std::string ofPage = "/StructParents";
        const std::string ofAnnotation = "/StructParent";
        index.numberOf.reserve(pageCount(doc) + pages.annotations.size());
        if (doc.storedPages) {
            for (const PageRecord& page : doc.storedPages->records)
                if (page.structParentsKind != PageRecord::Number::none)
                    noteNumber(page.object, page.structParentsKind == PageRecord::Number::integer, page.structParents);
        } else {
            for (const QPDFObjectHandle& page : *doc.pages)
                note(page, ofPage);
        }
        ObjGenSet noted;
        for (const auto& [page, annotation] : pages.annotations) {
            if (noted.insert(annotation).second)
                note(doc.qpdf.getObject(annotation), ofAnnotation);
            if (index.numberOf.count(annotation) > 0)
                index.numberedAnnotations[page].push_back(annotation);
        }
        return nowhere;
    }

    // The root's kids are elements only.
    void queueElements(QPDFObjectHandle top)
    {
        std::vector<QPDFObjectHandle> items;
        if (top.isArray())
            items = top.getArrayAsVector();
        else if (!top.isNull())
            items.push_back(top);
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            KidItem kid = kidItemOf(*item);
            pending.push_back({numberOf(kid), kid.direct, read(kid), noStructureElement, 0});
        }
    }

    // A kid as it stands: from the stored bytes where it is a plain
    // dictionary, through libqpdf otherwise. A value that is no reference
    // reads as no dictionary, as does a reference to anything else.
    TreeDictionary read(const KidItem& kid)
    {
        if (kid.direct.isInitialized())
            return readHandle(kid.direct, kids);
        TreeDictionary got;
        if (kid.value.kind != Value::reference) {
            got.integer = kid.value;
            return got;
        }
        if (reader.readPlain(kid.value.object, plain) && readPlain(got)) {
            index.scanned.note(kid.value.object, plain.length, plain.references);
            got.storedAt = plain.offset;
            return got;
        }
        return readHandle(doc.qpdf.getObject(kid.value.object), kids);
    }

    // False where the plain values would not read as libqpdf reads them: a
    // reference where an integer or the array of kids is looked for.
    bool readPlain(TreeDictionary& got)
    {
        got.dictionary = true;
        for (const auto& [key, value] : plain.entries) {
            bool own = false;
            if (!readPlainEntry(key, value, got, own))
                return false;
            got.holdsOthers = got.holdsOthers || (!own && !isOwnElementKey(key));
        }
        return true;
    }

    // Told apart by the letter after the slash first: each element has
    // several keys, and a tree has an element or two a page. `own`: the key
    // is one of an element's own.
    bool readPlainEntry(std::string_view key, const PlainValue& value, TreeDictionary& got, bool& own)
    {
        switch (key[1]) {
        case 'T':
            own = key == "/Type";
            if (own && value.kind == PlainValue::name)
                got.type = treeTypeOf(value.text);
            break;
        case 'S':
            if (key == "/S") {
                got.hasS = valueOfPlain(value).kind != Value::absent;
                got.structureType = value.kind == PlainValue::name;
                own = true;
            } else if (key == "/Stm") {
                got.stream = valueOfPlain(value);
            }
            break;
        case 'P':
            own = key == "/P" || key == "/Pg";
            if (key == "/P")
                got.parent = valueOfPlain(value, false);
            else if (key == "/Pg")
                got.page = valueOfPlain(value);
            break;
        case 'K':
            if (key != "/K")
                break;
            own = true;
            if (value.kind == PlainValue::reference)
                return false;
            got.firstKid = kids.size();
            if (value.kind == PlainValue::array)
                for (size_t at = value.first; at < value.first + value.count; ++at)
                    kids.push_back({QPDFObjectHandle(), valueOfPlain(plain.items[at], false)});
            else
                kids.push_back({QPDFObjectHandle(), valueOfPlain(value, false)});
            got.kidCount = kids.size() - got.firstKid;
            break;
        case 'M':
            if (key != "/MCID")
                break;
            if (value.kind == PlainValue::reference)
                return false;
            got.mcid = valueOfPlain(value);
            break;
        case 'O':
            if (key == "/Obj")
                got.object = valueOfPlain(value);
            break;
        case 'I':
            if (key == "/ID" && value.kind == PlainValue::string) {
                got.hasId = true;
                got.id = std::string(value.text);
            }
            break;
        }
        return true;
    }

    // `asked`: a reference is asked whether it leads to an object. A parent
    // or a kid that leads nowhere reads the same either way: no element is
    // one, and a kid that is none is damage.
    Value valueOfPlain(const PlainValue& value, bool asked = true) const
    {
        switch (value.kind) {
        case PlainValue::null:
            return {};
        case PlainValue::integer:
            return {Value::integer, value.number, {}};
        case PlainValue::reference:
            return !asked || pages.pages.contains(value.object) || reader.holds(value.object)
                       ? Value{Value::reference, 0, value.object}
                       : Value{};
        default:
            return {Value::other, 0, {}};
        }
    }

    // Kids are read into `kids` as they are met: by place, not by reference.
    void readKids(size_t entry, size_t first, size_t count)
    {
        std::vector<Walk> elements;
        for (size_t at = first; at < first + count; ++at) {
            const KidItem item = kids[at];
            TreeDictionary kid = read(item);
            if (kid.integer.kind == Value::integer) {
                addContent(entry, defaultPages[entry], {}, kid.integer);
                if (!ownPages[entry])
                    asRead(entry, false);
            } else if (isReference(kid, TreeType::markedContent, kid.mcid)) {
                addContent(entry, pageOf(kid.page, entry), kid.stream, kid.mcid);
                asRead(entry, kid.page.kind == Value::absent ? ownPages[entry] : isPage(pages, kid.page));
            } else if (isReference(kid, TreeType::object, kid.object)) {
                addObject(entry, kid);
            } else if (kid.dictionary) {
                elements.push_back(
                    {numberOf(item), item.direct, std::move(kid), entry, addKid(entry, kidOf(StructureKid::element))});
            } else {
                damage(entry);
            }
        }
        for (auto element = elements.rbegin(); element != elements.rend(); ++element)
            pending.push_back(std::move(*element));
    }

    QPDFObjGen pageOf(const Value& page, size_t entry)
    {
        return isPage(pages, page) ? page.object : defaultPages[entry];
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
        return kid.stream.isIndirect() ? kid.stream : kid.page;
    }

    // Once every kid is known: ids far out of line are dropped, and the
    // elements are listed under the pages their content is on.
    void indexByPage()
    {
        // An id within the slack is never out of line: the pieces are
        // counted only where some id is beyond it.
        auto beyondSlack = [](const StructureKid& kid) {
            return kid.kind == StructureKid::content && static_cast<size_t>(kid.mcid) > mcidSlack;
        };
        ObjGenMap<size_t> pieces;
        bool counted = false;
        auto piecesOf = [&](const StructureKid& kid) {
            if (!counted)
                for (const StructureElement& element : index.elements)
                    for (const StructureKid& each : element.kids)
                        if (each.kind == StructureKid::content)
                            ++pieces[holderOf(each)];
            counted = true;
            return pieces[holderOf(kid)];
        };
        for (size_t entry = 0; entry < index.elements.size(); ++entry) {
            std::vector<StructureKid>& kids = index.elements[entry].kids;
            auto outOfLine = [&](const StructureKid& kid) {
                return beyondSlack(kid) && static_cast<size_t>(kid.mcid) > 2 * piecesOf(kid) + mcidSlack;
            };
            size_t before = kids.size();
            kids.erase(std::remove_if(kids.begin(), kids.end(), outOfLine), kids.end());
            if (kids.size() != before)
                damage(entry);
            for (const StructureKid& kid : kids) {
                if (kid.kind == StructureKid::element)
                    continue;
                std::vector<size_t>& onPage = index.elementsOfPage[kid.page];
                if (onPage.empty() || onPage.back() != entry)
                    onPage.push_back(entry);
            }
        }
    }

    bool isStream(const Value& value) { return value.kind == Value::reference && doc.qpdf.getObject(value.object).isStream(); }

    void addContent(size_t entry, QPDFObjGen page, const Value& stream, const Value& mcid)
    {
        if (!page.isIndirect() || mcid.kind != Value::integer || mcid.number < 0 || mcid.number > largestMcid ||
            !(stream.kind == Value::absent || isStream(stream))) {
            damage(entry);
            return;
        }
        StructureKid kid = kidOf(StructureKid::content);
        kid.page = page;
        kid.stream = stream.kind == Value::reference ? stream.object : QPDFObjGen();
        kid.mcid = static_cast<int>(mcid.number);
        addKid(entry, kid);
    }

    // An annotation is on the page whose /Annots holds it, whatever /Pg says;
    // one on no page never comes along.
    void addObject(size_t entry, const TreeDictionary& reference)
    {
        StructureKid kid = kidOf(StructureKid::object);
        const Value& page = reference.page;
        if (reference.object.kind == Value::reference) {
            kid.target = reference.object.object;
            auto annotation = pages.pageOfAnnotation.find(kid.target);
            if (annotation != pages.pageOfAnnotation.end())
                kid.page = annotation->second;
            else if (isStream(reference.object))
                kid.page = pageOf(page, entry);
        }
        if (!kid.page.isIndirect()) {
            damage(entry);
            return;
        }
        asRead(entry, page.kind == Value::absent || (page.kind == Value::reference && page.object == kid.page));
        addKid(entry, kid);
    }

    QpdfDocument& doc;
    StructureIndex& index;
    Pages pages;
    // Elements and references as stored serve while the document holds its tree as read.
    StoredDictionaryReader reader;
    PlainDictionary plain;
    Kids kids;   // of every dictionary read, each holding where its own lie
    ObjectNumberSet seen;
    std::vector<Walk> pending;
    std::vector<QPDFObjGen> defaultPages;   // by entry: the page its bare ids are on; 0 0 for none
    std::vector<bool> ownPages;             // by entry: whether its own /Pg is that page
};

}  // namespace

StructureIndex& structureOf(QpdfDocument& doc)
{
    if (!doc.structure) {
        auto index = std::make_unique<StructureIndex>();
        index->root = doc.qpdf.getRoot().getKey("/StructTreeRoot");
        if (index->root.isDictionary()) {
            index->scanned.findBelow(storedOffsetsOf(doc).numberBound());
            Indexer(doc, *index).run();
        }
        else
            index->root = QPDFObjectHandle::newNull();
        doc.structure = std::move(index);
    }
    return *doc.structure;
}

namespace {

// The keys every element has first: those of one letter by that letter,
// told without comparing names, as each key of every element is asked.
struct OwnKeys {
    std::array<bool, 256> oneLetter{};
    std::vector<std::string_view> longer;

    OwnKeys()
    {
        std::vector<std::string_view> keys{"/P", "/K", "/Pg"};
        keys.insert(keys.end(), std::begin(elementKeys), std::end(elementKeys));
        for (std::string_view key : keys) {
            if (key.size() == 2)
                oneLetter[static_cast<unsigned char>(key[1])] = true;
            else
                longer.push_back(key);
        }
    }
};

}  // namespace

bool isOwnElementKey(std::string_view key)
{
    static const OwnKeys own;
    if (key.size() == 2 && key[0] == '/')
        return own.oneLetter[static_cast<unsigned char>(key[1])];
    return std::find(own.longer.begin(), own.longer.end(), key) != own.longer.end();
}

bool takeStructureDamage(QpdfDocument& doc)
{
    if (!doc.structure || !doc.structure->damaged || doc.structure->damageTold)
        return false;
    doc.structure->damageTold = true;
    return true;
}
