#include "viewer/pdf/stored/StoredPageTree.h"

#include "viewer/pdf/document/ObjectNumberSet.h"
#include "viewer/pdf/document/QpdfDamage.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/stored/StoredTokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

namespace {

// Deeper than any page tree's values go; libqpdf has a limit of its own.
const size_t deepestValue = 100;
// More keys than a page or node has: keys are checked against one another.
const size_t mostKeys = 64;

// A name as libqpdf reads it without a word: printable, no # escapes.
bool isPlainName(std::string_view token)
{
    if (token.size() < 2 || token[0] != '/')
        return false;
    for (char c : token.substr(1))
        if (c <= ' ' || c > '~' || c == '#')
            return false;
    return true;
}

bool isHexString(std::string_view token)
{
    if (token.size() < 2 || token[0] != '<' || token.back() != '>')
        return false;
    for (char c : token.substr(1, token.size() - 2))
        if (!std::isxdigit(static_cast<unsigned char>(c)) && !isStoredWhite(c))
            return false;
    return true;
}

// A number as libqpdf reads it; false for any other token.
bool readNumber(std::string_view token, double& value)
{
    long long whole = 0;
    if (readStoredWhole(token, true, whole)) {
        value = static_cast<double>(whole);
        return true;
    }
    if (!isStoredReal(token))
        return false;
    if (token[0] == '+')
        token.remove_prefix(1);
    // from_chars takes ".5" and "5." as libqpdf does, and no locale.
    return std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc();
}

// Where `keys` holds those of an open dictionary: from just past the last
// empty one, which stands where the dictionary opened (a key is never empty).
std::vector<std::string_view>::iterator keysOfInnermost(std::vector<std::string_view>& keys)
{
    return std::find(keys.rbegin(), keys.rend(), std::string_view()).base();
}

// One value that starts with `token`, which libqpdf reads without a word,
// nested values and all, its references appended to `references`; the
// tokens are left past it. `keys` is scratch space.
bool skipValue(StoredTokens& tokens, std::string_view token, std::vector<QPDFObjGen>& references,
               std::vector<std::string_view>& keys)
{
    std::string open;   // '<' for a dictionary, '[' for an array
    bool keyNext = false;
    // The keys of the open dictionaries, each dictionary's after an empty
    // one: libqpdf has a word for a key given twice at any depth.
    keys.clear();
    for (;; token = tokens.next()) {
        QPDFObjGen reference;
        double number = 0;
        if (keyNext) {
            auto innermost = keysOfInnermost(keys);
            if (token == ">>") {
                open.pop_back();
                keys.erase(innermost - 1, keys.end());
            } else if (isPlainName(token) && static_cast<size_t>(keys.end() - innermost) < mostKeys &&
                       std::find(innermost, keys.end(), token) == keys.end()) {
                keys.push_back(token);
                keyNext = false;
                continue;
            } else {
                return false;
            }
        } else if (token == "<<" || token == "[") {
            if (open.size() == deepestValue)
                return false;
            open += token[0];
            keyNext = token == "<<";
            if (keyNext)
                keys.emplace_back();
            continue;
        } else if (token == "]") {
            if (open.empty() || open.back() != '[')
                return false;
            open.pop_back();
        } else if (readStoredReference(tokens, token, reference)) {
            references.push_back(reference);
        } else if (token.empty() || !(isPlainName(token) || token[0] == '(' || isHexString(token) ||
                                      token == "true" || token == "false" || token == "null" ||
                                      readNumber(token, number))) {
            return false;
        }
        if (!open.empty() && open.back() == '[')
            continue;
        if (open.empty())
            return true;
        keyNext = open.back() == '<';
    }
}

// The place of /MediaBox among the keys pages inherit, as libqpdf pushes
// them down into each page that lacks them.
constexpr size_t mediaBoxKey = [] {
    size_t at = 0;
    while (std::string_view(inheritedPageKeys[at]) != "/MediaBox")
        ++at;
    return at;
}();

int inheritedIndex(std::string_view key)
{
    for (size_t at = 0; at < std::size(inheritedPageKeys); ++at)
        if (inheritedPageKeys[at] == key)
            return static_cast<int>(at);
    return -1;
}

// What the walk takes from a node or page of the tree.
struct TreeObject {
    // Of each key that pages inherit, whether it is held and, for a node, the
    // value as stored (into the bytes read), the references among
    // `references` that it holds.
    struct Held {
        bool held = false;
        std::string_view text;
        size_t firstReference = 0;
        size_t references = 0;
    };

    std::string_view type;
    bool hasKids = false;
    std::vector<QPDFObjGen> kids;
    QPDFObjGen parent;   // 0 0: none
    bool hasBox = false;
    bool boxRead = false;
    double box[4] = {0, 0, 0, 0};
    double userUnit = 1;
    std::vector<QPDFObjGen> references;   // those it holds but its /Parent, in the order stored
    size_t parentFrom = 0;                // where that lies, the white space before it with it
    size_t parentTo = 0;
    size_t length = 0;                    // through "endobj"
    PageRecord::Number structParentsKind = PageRecord::Number::none;
    long long structParents = 0;
    bool annotated = false;
    std::array<Held, std::size(inheritedPageKeys)> inheritable;
    bool nullInheritable = false;   // one of those keys is there, null

    bool inherits() const
    {
        return std::any_of(inheritable.begin(), inheritable.end(), [](const Held& key) { return key.held; });
    }

    // As new, keeping the room its lists took: the walk reads an object a page.
    void reset()
    {
        std::vector<QPDFObjGen> kidsRoom = std::move(kids);
        std::vector<QPDFObjGen> referencesRoom = std::move(references);
        *this = TreeObject();
        kids = std::move(kidsRoom);
        kids.clear();
        references = std::move(referencesRoom);
        references.clear();
    }
};

bool readKids(StoredTokens& tokens, std::vector<QPDFObjGen>& kids)
{
    if (tokens.next() != "[")
        return false;
    for (std::string_view token = tokens.next(); token != "]"; token = tokens.next()) {
        QPDFObjGen kid;
        if (!readStoredReference(tokens, token, kid))
            return false;
        kids.push_back(kid);
    }
    return true;
}

// A box as libqpdf's readers take it: four numbers, direct; any other value
// that is plainly stored and neither an array nor a reference, where libqpdf
// might find numbers, reads as no usable box.
bool readBox(StoredTokens& tokens, TreeObject& object, std::vector<std::string_view>& scratch)
{
    StoredTokens start = tokens;
    object.boxRead = tokens.next() == "[";
    for (double& corner : object.box)
        object.boxRead = object.boxRead && readNumber(tokens.next(), corner);
    object.boxRead = object.boxRead && tokens.next() == "]";
    if (object.boxRead)
        return true;
    tokens = start;
    std::string_view token = tokens.next();
    QPDFObjGen reference;
    StoredTokens ahead = tokens;
    return token != "[" && !readStoredReference(ahead, token, reference) && skipValue(tokens, token, object.references, scratch);
}

// A value that is null reads as no key at all.
bool isNullNext(StoredTokens tokens) { return tokens.next() == "null"; }

bool readInherited(StoredTokens& tokens, std::string_view bytes, size_t key, TreeObject& object,
                   std::vector<std::string_view>& scratch)
{
    size_t from = tokens.position();
    size_t firstReference = object.references.size();
    bool read = key == mediaBoxKey ? readBox(tokens, object, scratch)
                                   : skipValue(tokens, tokens.next(), object.references, scratch);
    object.inheritable[key] = {true, bytes.substr(from, tokens.position() - from), firstReference,
                               object.references.size() - firstReference};
    return read;
}

// The value of `key`, whose tokens are read from `bytes`.
bool readEntry(StoredTokens& tokens, std::string_view bytes, std::string_view key, TreeObject& object,
               std::vector<std::string_view>& scratch)
{
    int inherited = inheritedIndex(key);
    if (isNullNext(tokens)) {
        object.nullInheritable = object.nullInheritable || inherited >= 0;
        return tokens.next() == "null";
    }
    if (inherited >= 0) {
        object.hasBox = object.hasBox || inherited == mediaBoxKey;
        return readInherited(tokens, bytes, static_cast<size_t>(inherited), object, scratch);
    }
    if (key == "/Type") {
        object.type = tokens.next();
        return isPlainName(object.type);
    }
    if (key == "/Kids") {
        object.hasKids = true;
        return readKids(tokens, object.kids);
    }
    if (key == "/Parent") {
        object.parentFrom = tokens.position();
        bool read = readStoredReference(tokens, tokens.next(), object.parent);
        object.parentTo = tokens.position();
        return read;
    }
    if (key == "/UserUnit" || key == "/StructParents") {
        std::string_view token = tokens.next();
        StoredTokens ahead = tokens;
        QPDFObjGen reference;
        if (readStoredReference(ahead, token, reference))
            return false;
        if (key == "/UserUnit") {
            object.userUnit = readNumber(token, object.userUnit) ? object.userUnit : 1;
        } else {
            bool integer = readStoredWhole(token, true, object.structParents);
            object.structParentsKind = integer ? PageRecord::Number::integer : PageRecord::Number::other;
        }
        return skipValue(tokens, token, object.references, scratch);
    }
    object.annotated = object.annotated || key == "/Annots";
    return skipValue(tokens, tokens.next(), object.references, scratch);
}

// The dictionary stored whole under its own header, each key once, through
// "endobj".
bool readTreeObject(const StoredBytes& stored, const StoredOffsets& offsets, QPDFObjGen number, std::string& buffer,
                    std::vector<std::string_view>& keys, std::vector<std::string_view>& scratch, TreeObject& object)
{
    const QPDFXRefEntry* entry = offsets.find(number);
    if (entry == nullptr || entry->getType() != 1 || entry->getOffset() < 0)
        return false;
    return parseStoredObject(stored, static_cast<unsigned long long>(entry->getOffset()), buffer,
                             [&](StoredTokens& tokens) {
                                 object.reset();
                                 keys.clear();
                                 tokens = StoredTokens(buffer, 0, StoredComments::token);
                                 if (!readStoredHeader(tokens, number) || tokens.next() != "<<")
                                     return false;
                                 for (std::string_view key = tokens.next(); key != ">>"; key = tokens.next()) {
                                     if (!isPlainName(key) || keys.size() == mostKeys)
                                         return false;
                                     for (std::string_view seen : keys)
                                         if (seen == key)
                                             return false;
                                     keys.emplace_back(key);
                                     if (!readEntry(tokens, buffer, key, object, scratch))
                                         return false;
                                 }
                                 if (!readStoredEnd(tokens))
                                     return false;
                                 object.length = tokens.position();
                                 return true;
                             });
}

// A node being walked: its kids, and what its pages inherit: the box, and
// the values of the inherited keys, its own or its ancestors'.
struct Level {
    struct Inherited {
        bool held = false;
        std::string text;   // as stored, where a reference or a single value
        int shared = -1;    // the shared value otherwise
        std::vector<QPDFObjGen> references;   // of the text
    };

    QPDFObjGen node;
    std::vector<QPDFObjGen> kids;
    size_t next = 0;
    bool hasBox = false;
    bool boxRead = false;
    double box[4] = {0, 0, 0, 0};
    std::array<Inherited, std::size(inheritedPageKeys)> inherited;
    // By the keys a page lacks (a bit each): what puts them in, made once.
    std::array<const InheritedEntries*, 1U << std::size(inheritedPageKeys)> entries{};
    std::array<std::vector<QPDFObjGen>, 1U << std::size(inheritedPageKeys)> references;
};

void inheritBox(Level& level, const TreeObject& object, const Level* above)
{
    if (object.hasBox) {
        level.hasBox = true;
        level.boxRead = object.boxRead;
        std::copy(object.box, object.box + 4, level.box);
    } else if (above != nullptr) {
        level.hasBox = above->hasBox;
        level.boxRead = above->boxRead;
        std::copy(above->box, above->box + 4, level.box);
    }
}

// An array or a dictionary written where it stands: libqpdf makes such a
// value an object of its own before it pushes it into the pages.
bool isDirectContainer(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && isStoredWhite(text[start]))
        ++start;
    return text.substr(start, 1) == "[" || text.substr(start, 2) == "<<";
}

void inheritKeys(Level& level, const TreeObject& object, const Level* above, StoredPageTree& tree)
{
    for (size_t key = 0; key < std::size(inheritedPageKeys); ++key) {
        const TreeObject::Held& own = object.inheritable[key];
        if (!own.held) {
            if (above != nullptr)
                level.inherited[key] = above->inherited[key];
            continue;
        }
        auto first = object.references.begin() + static_cast<std::ptrdiff_t>(own.firstReference);
        std::vector<QPDFObjGen> references(first, first + static_cast<std::ptrdiff_t>(own.references));
        if (isDirectContainer(own.text)) {
            level.inherited[key] = {true, "", static_cast<int>(tree.sharedValues.size()), {}};
            tree.sharedValues.push_back({std::string(own.text), std::move(references)});
        } else {
            level.inherited[key] = {true, std::string(own.text), -1, std::move(references)};
        }
    }
}

// What the page takes from the nodes above it, the references that puts in
// appended to the page's; null for nothing.
const InheritedEntries* inheritedBy(TreeObject& page, Level& level, StoredPageTree& tree)
{
    unsigned lacks = 0;
    for (size_t key = 0; key < std::size(inheritedPageKeys); ++key)
        if (!page.inheritable[key].held && level.inherited[key].held)
            lacks |= 1U << key;
    if (lacks == 0)
        return nullptr;
    if (level.entries[lacks] == nullptr) {
        InheritedEntries entries;
        for (size_t key = 0; key < std::size(inheritedPageKeys); ++key) {
            if ((lacks & (1U << key)) == 0)
                continue;
            const Level::Inherited& value = level.inherited[key];
            entries.push_back({inheritedPageKeys[key], value.text, value.shared});
            level.references[lacks].insert(level.references[lacks].end(), value.references.begin(),
                                           value.references.end());
        }
        tree.inheritedEntries.push_back(std::move(entries));
        level.entries[lacks] = &tree.inheritedEntries.back();
    }
    page.references.insert(page.references.end(), level.references[lacks].begin(), level.references[lacks].end());
    return level.entries[lacks];
}

PageRecord recordOf(QPDFObjGen number, const TreeObject& page, const Level& node)
{
    PageRecord record;
    record.object = number;
    const bool own = page.hasBox;
    record.boxRead = own ? page.boxRead : node.boxRead;
    std::copy(own ? page.box : node.box, (own ? page.box : node.box) + 4, record.mediaBox);
    record.userUnit = page.userUnit;
    record.annotated = page.annotated;
    record.structParentsKind = page.structParentsKind;
    record.structParents = page.structParents;
    return record;
}

}  // namespace

bool readStoredPageTree(const StoredBytes& stored, const StoredOffsets& offsets, QPDFObjGen root,
                        StoredPageTree& tree)
{
    std::string buffer;
    std::vector<std::string_view> keys;   // into the bytes read, while each object is read
    std::vector<std::string_view> scratch;
    TreeObject object;
    if (!readTreeObject(stored, offsets, root, buffer, keys, scratch, object) || object.type != "/Pages" || !object.hasKids ||
        object.parent.getObj() != 0)
        return false;
    tree.scanned.findBelow(offsets.numberBound());
    ObjectNumberSet met(offsets);
    met.insert(root);
    std::vector<Level> levels(1);
    levels[0].node = root;
    levels[0].kids = std::move(object.kids);
    inheritBox(levels[0], object, nullptr);
    inheritKeys(levels[0], object, nullptr, tree);
    tree.nodes.push_back(root);
    tree.inherits = object.inherits();
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.kids.size()) {
            levels.pop_back();
            continue;
        }
        QPDFObjGen kid = level.kids[level.next++];
        if (!met.insert(kid) || !readTreeObject(stored, offsets, kid, buffer, keys, scratch, object) ||
            object.parent != level.node)
            return false;
        if (!object.hasKids) {
            // A null where the page would inherit would stand beside what it inherits.
            if (object.type != "/Page" || object.nullInheritable)
                return false;
            tree.pages.push_back(recordOf(kid, object, level));
            const InheritedEntries* inherited = inheritedBy(object, level, tree);
            tree.scanned.note(kid, object.length, object.references, object.parentFrom, object.parentTo, inherited);
            continue;
        }
        if (object.type != "/Pages" || levels.size() == deepestPageTree)
            return false;
        tree.nodes.push_back(kid);
        tree.inherits = tree.inherits || object.inherits();
        Level below;
        below.node = kid;
        below.kids = std::move(object.kids);
        inheritBox(below, object, &level);
        inheritKeys(below, object, &level, tree);
        levels.push_back(std::move(below));
    }
    return true;
}
