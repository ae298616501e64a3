#include "QpdfOutlineMerge.h"

#include "QpdfOutlineIndex.h"
#include "QpdfCopier.h"

#include <unordered_set>

namespace {

QPDFObjectHandle outlineRootOf(QpdfDocument& target)
{
    QPDFObjectHandle root = target.qpdf.getRoot();
    QPDFObjectHandle outlines = root.getKey("/Outlines");
    if (!outlines.isDictionary()) {
        outlines = target.qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        root.replaceKey("/Outlines", outlines);
    }
    return outlines;
}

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
// Where it points is settled on save, when the target's pages are known.
QPDFObjectHandle makeBookmark(QpdfDocument& target, QPDFObjectHandle source)
{
    QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle title = source.getKey("/Title");
    item.replaceKey("/Title", QPDFObjectHandle::newString(title.isString() ? title.getStringValue() : ""));
    QPDFObjectHandle colour = source.getKey("/C");
    if (isColour(colour)) {
        std::vector<QPDFObjectHandle> parts;
        for (QPDFObjectHandle part : colour.aitems())
            parts.push_back(QPDFObjectHandle::newReal(part.getNumericValue(), 4));
        item.replaceKey("/C", QPDFObjectHandle::newArray(parts));
    }
    if (source.getKey("/F").isInteger())
        item.replaceKey("/F", QPDFObjectHandle::newInteger(source.getKey("/F").getIntValue()));
    // A negative count marks a closed item; countBookmarks keeps the sign.
    QPDFObjectHandle count = source.getKey("/Count");
    if (count.isInteger() && count.getIntValue() < 0)
        item.replaceKey("/Count", QPDFObjectHandle::newInteger(-1));
    return target.qpdf.makeIndirectObject(item);
}

// Puts the item among its siblings in source outline order: after the last
// sibling that comes earlier in the source, or that came from elsewhere.
void linkAmongSiblings(CopiedSource& from, QPDFObjectHandle parent, QPDFObjectHandle item, size_t entry)
{
    QPDFObjectHandle before = parent.getKey("/Last");
    while (before.isDictionary()) {
        auto ours = from.outlineEntryOfItem.find(before.getObjGen());
        if (ours == from.outlineEntryOfItem.end() || ours->second < entry)
            break;
        before = before.getKey("/Prev");
    }
    QPDFObjectHandle after;
    if (before.isDictionary()) {
        after = before.getKey("/Next");
        before.replaceKey("/Next", item);
        item.replaceKey("/Prev", before);
    } else {
        after = parent.getKey("/First");
        parent.replaceKey("/First", item);
    }
    if (after.isDictionary()) {
        item.replaceKey("/Next", after);
        after.replaceKey("/Prev", item);
    } else {
        parent.replaceKey("/Last", item);
    }
    item.replaceKey("/Parent", parent);
}

void bringBookmark(QpdfDocument& target, CopiedSource& from, const OutlineIndex& index, size_t entry)
{
    std::vector<size_t> missing;
    for (size_t at = entry; at != noOutlineEntry && from.outlineItems.count(at) == 0; at = index.entries[at].parent)
        missing.push_back(at);
    // Parents first, so that every item finds its parent already there.
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        const OutlineEntry& source = index.entries[*at];
        QPDFObjectHandle parent =
            source.parent == noOutlineEntry ? outlineRootOf(target) : from.outlineItems.at(source.parent);
        QPDFObjectHandle item = makeBookmark(target, source.item);
        linkAmongSiblings(from, parent, item, *at);
        from.outlineItems.emplace(*at, item);
        from.outlineEntryOfItem.emplace(item.getObjGen(), *at);
    }
}

bool isClosed(QPDFObjectHandle item)
{
    QPDFObjectHandle count = item.getKey("/Count");
    return count.isInteger() && count.getIntValue() < 0;
}

}  // namespace

void mergeBookmarks(QpdfDocument& target, CopiedSource& from, QPDFObjGen sourcePage)
{
    const OutlineIndex& index = outlineOf(*from.source);
    auto found = index.entriesOfPage.find(sourcePage);
    if (found == index.entriesOfPage.end())
        return;
    for (size_t entry : found->second)
        bringBookmark(target, from, index, entry);
}

void pointBookmarks(CopiedSource& from)
{
    if (from.outlineItems.empty())
        return;
    const OutlineIndex& index = outlineOf(*from.source);
    for (auto& [entry, item] : from.outlineItems) {
        const Destination& destination = index.entries[entry].destination;
        pointAt(item, copyOfPage(from, destination.page), destination);
    }
}

void countBookmarks(QpdfDocument& target)
{
    QPDFObjectHandle outlines = target.qpdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary())
        return;
    // Children before their parent, without recursion: an outline may be deep.
    struct Visit {
        QPDFObjectHandle item;
        QPDFObjectHandle nextKid;
        int visibleBelow;
    };
    std::unordered_set<QPDFObjGen, ObjGenHash> seen;
    std::vector<Visit> path{{outlines, outlines.getKey("/First"), 0}};
    while (!path.empty()) {
        QPDFObjectHandle kid = path.back().nextKid;
        if (kid.isDictionary() && (!kid.isIndirect() || seen.insert(kid.getObjGen()).second)) {
            path.back().nextKid = kid.getKey("/Next");
            path.push_back({kid, kid.getKey("/First"), 0});
            continue;
        }
        Visit done = path.back();
        path.pop_back();
        bool closed = isClosed(done.item) && !path.empty();
        if (done.visibleBelow == 0)
            done.item.removeKey("/Count");
        else
            done.item.replaceKey("/Count", QPDFObjectHandle::newInteger(closed ? -done.visibleBelow : done.visibleBelow));
        if (!path.empty())
            path.back().visibleBelow += 1 + (closed ? 0 : done.visibleBelow);
    }
}
