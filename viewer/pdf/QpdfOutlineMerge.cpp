/*
 * Bookmarks are built in two steps. addBookmarks picks entries from the source's outline index,
 * makes a new item for each and links it below the item made for its parent; countBookmarks then
 * walks the linked tree and sets the final counts. Until that second step /Count holds only a
 * provisional -1 on closed items, so countBookmarks has to follow the last addBookmarks call on
 * the same outline root.
 */
#include "QpdfOutlineMerge.h"

#include "QpdfOutlineIndex.h"
#include "QpdfDestinations.h"
#include "QpdfKeyValue.h"
#include "QpdfTreeChoice.h"

#include <algorithm>
#include <unordered_map>

namespace {

bool isColour(QPDFObjectHandle colour)
{
    if (!colour.isArray() || colour.getArrayNItems() != 3)
        return false;
    for (QPDFObjectHandle part : colour.aitems())
        if (!part.isNumber())
            return false;
    return true;
}

// A bookmark with the source item's title, colour, style and open state.
QPDFObjectHandle makeBookmark(const MakeIndirect& make, QPDFObjectHandle source)
{
    QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle title = valueOf(source, "/Title");
    item.replaceKey("/Title", QPDFObjectHandle::newString(title.isString() ? title.getStringValue() : ""));
    QPDFObjectHandle colour = valueOf(source, "/C");
    if (isColour(colour)) {
        std::vector<QPDFObjectHandle> parts;
        for (QPDFObjectHandle part : colour.aitems())
            parts.push_back(QPDFObjectHandle::newReal(part.getNumericValue(), 4));
        item.replaceKey("/C", QPDFObjectHandle::newArray(parts));
    }
    QPDFObjectHandle style = valueOf(source, "/F");
    if (style.isInteger())
        item.replaceKey("/F", QPDFObjectHandle::newInteger(style.getIntValue()));
    // A negative count marks a closed item; countBookmarks keeps the sign.
    QPDFObjectHandle count = valueOf(source, "/Count");
    // Only the sign is carried: a source count of -7 becomes -1, as fewer of its children may come
    // along.
    if (count.isInteger() && count.getIntValue() < 0)
        item.replaceKey("/Count", QPDFObjectHandle::newInteger(-1));
    // Parent, child and sibling items refer to each other, so the item must be indirect before
    // appendChild links it.
    return make(item);
}

// Siblings arrive in source outline order, so each item goes last.
void appendChild(QPDFObjectHandle parent, QPDFObjectHandle item)
{
    // Items already under the parent stay: a new one is linked behind the present /Last.
    QPDFObjectHandle last = parent.getKey("/Last");
    if (last.isDictionary()) {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    } else {
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
    item.replaceKey("/Parent", parent);
}

bool isClosed(QPDFObjectHandle item)
{
    QPDFObjectHandle count = item.getKey("/Count");
    return count.isInteger() && count.getIntValue() < 0;
}

}  // namespace

std::vector<QPDFObjectHandle> addBookmarks(const MakeIndirect& make, QPDFObjectHandle outlines, QpdfDocument& source,
                                           const std::vector<QPDFObjGen>& pages, const PageInOutput& pageInOutput)
{
    std::vector<QPDFObjectHandle> made;
    // Returning here spares indexing the source's outline when no page wants bookmarks.
    if (pages.empty())
        return made;
    const OutlineIndex& index = outlineOf(source);
    std::unordered_map<size_t, QPDFObjectHandle> itemOfEntry;
    // The entries that point at the pages and their parents, in outline order.
    auto parentOf = [&index](size_t entry) { return index.entries[entry].parent; };
    for (size_t entry : chooseWithAncestors(index.entries.size(), index.entriesOfPage, pages, parentOf)) {
        const OutlineEntry& from = index.entries[entry];
        QPDFObjectHandle item = makeBookmark(make, from.item);
        // A parent's entry precedes its children's, so its item is already in the map; `at` would
        // throw otherwise.
        appendChild(from.parent == noOutlineEntry ? outlines : itemOfEntry.at(from.parent), item);
        // A parent brought along for its child may lead to a page outside the output; pageInOutput
        // then gives null.
        pointAt(item, pageInOutput(from.destination.page), from.destination);
        itemOfEntry.emplace(entry, item);
        made.push_back(item);
    }
    return made;
}

void countBookmarks(QPDFObjectHandle outlines)
{
    // Children before their parent, without recursion: an outline may be deep.
    struct Visit {
        QPDFObjectHandle item;
        QPDFObjectHandle nextKid;
        int visibleBelow;
    };
    ObjGenSet seen;
    std::vector<Visit> path{{outlines, outlines.getKey("/First"), 0}};
    while (!path.empty()) {
        QPDFObjectHandle kid = path.back().nextKid;
        // An indirect item met a second time ends its parent's list here, so a looping outline
        // still terminates.
        if (kid.isDictionary() && (!kid.isIndirect() || seen.insert(kid.getObjGen()).second)) {
            path.back().nextKid = kid.getKey("/Next");
            path.push_back({kid, kid.getKey("/First"), 0});
            continue;
        }
        Visit done = path.back();
        path.pop_back();
        // Read before /Count is overwritten below; the root, last to leave the path, never counts
        // as closed.
        bool closed = isClosed(done.item) && !path.empty();
        if (done.visibleBelow == 0)
            done.item.removeKey("/Count");
        else
            done.item.replaceKey("/Count", QPDFObjectHandle::newInteger(closed ? -done.visibleBelow : done.visibleBelow));
        // A closed item with two leaves gets -2 and adds 1 to its parent; open, it gets 2 and adds
        // 3.
        if (!path.empty())
            path.back().visibleBelow += 1 + (closed ? 0 : done.visibleBelow);
    }
}
