/*
 * Picks the bookmarks of a source that lead to an output's pages and puts them into that output in
 * one of two ways. planBookmarks selects index entries with their ancestors, and linkPlan gives
 * them links and counts. From the plan, addBookmarks makes libqpdf objects, while bookmarksAsText
 * returns a callback that writes PDF text through writeRoot and writeItem. Titles, colours and
 * views are looked up by position in the source's index, so the source and its outline have to
 * outlive the plan. The libqpdf objects carry only a provisional /Count until countBookmarks runs;
 * the text takes its counts from the plan.
 */
#include "viewer/pdf/outline/OutlineMerge.h"

#include "viewer/pdf/document/TreeChoice.h"
#include "viewer/pdf/outline/OutlineChild.h"
#include "viewer/pdf/outline/OutlineIndex.h"

#include <qpdf/QUtil.hh>

namespace {

// A colour part as libqpdf writes a real made with four decimal places.
std::string colourPart(double value) { return QUtil::double_to_string(value, 4); }

// A bookmark with the source item's title, colour, style and open state.
QPDFObjectHandle makeBookmark(const MakeIndirect& make, const OutlineEntry& source)
{
    QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
    item.replaceKey("/Title", QPDFObjectHandle::newString(source.title));
    if (source.coloured) {
        std::vector<QPDFObjectHandle> parts;
        for (double part : source.colour)
            parts.push_back(QPDFObjectHandle::newReal(part, 4));
        item.replaceKey("/C", QPDFObjectHandle::newArray(parts));
    }
    if (source.styled)
        item.replaceKey("/F", QPDFObjectHandle::newInteger(source.style));
    // A negative count marks a closed item; countBookmarks keeps the sign.
    if (source.closed)
        item.replaceKey("/Count", QPDFObjectHandle::newInteger(-1));
    // Made indirect before it is linked: parent and child, and neighbouring siblings, refer to
    // each other, which direct objects cannot do.
    return make(item);
}

bool isClosed(QPDFObjectHandle item)
{
    QPDFObjectHandle count = item.getKey("/Count");
    return count.isInteger() && count.getIntValue() < 0;
}

// Links each item to its parent and siblings, and counts what each shows.
void linkPlan(OutlinePlan& plan, const OutlineIndex& index)
{
    std::vector<long long> shown(plan.items.size(), 0);
    long long shownAtTop = 0;
    // Going backwards meets every child before its parent, as parents come first in the items, so
    // shown[at] is final when its item is reached. An open item with two childless children gets
    // count 2 and adds 3 to its parent; closed, it gets -2 and adds 1.
    for (size_t at = plan.items.size(); at-- > 0;) {
        OutlinePlan::Item& item = plan.items[at];
        bool closed = index.entries[item.entry].closed;
        item.count = shown[at] == 0 ? 0 : closed ? -shown[at] : shown[at];
        long long adds = 1 + (closed ? 0 : shown[at]);
        size_t& first = item.parent == noPlannedItem ? plan.first : plan.items[item.parent].first;
        size_t& last = item.parent == noPlannedItem ? plan.last : plan.items[item.parent].last;
        (item.parent == noPlannedItem ? shownAtTop : shown[item.parent]) += adds;
        // Backwards, so each item goes first among those seen so far.
        if (first != noPlannedItem) {
            item.next = first;
            plan.items[first].prev = at;
        } else {
            last = at;
        }
        first = at;
    }
    plan.count = shownAtTop;
}

// A literal string that reads back as `bytes`: a carriage return would read
// as a line feed.
void appendString(std::string& out, const std::string& bytes)
{
    out += '(';
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    out += ')';
}

void writeItem(const OutlinePlan& plan, size_t at, int firstInOutput, const NumberInOutput& numberOf, std::string& out)
{
    // The root takes the first reserved number and the items follow it: with 20 as the first, item
    // 3 is object 24.
    auto numberAt = [firstInOutput](size_t item) { return QPDFObjGen(firstInOutput + 1 + static_cast<int>(item), 0); };
    const OutlinePlan::Item& item = plan.items[at];
    const OutlineEntry& entry = plan.source->outline->entries[item.entry];
    out += "<< /Title ";
    appendString(out, entry.title);
    appendReference(out, " /Parent ",
                    item.parent == noPlannedItem ? QPDFObjGen(firstInOutput, 0) : numberAt(item.parent));
    if (item.first != noPlannedItem) {
        appendReference(out, " /First ", numberAt(item.first));
        appendReference(out, " /Last ", numberAt(item.last));
    }
    if (item.prev != noPlannedItem)
        appendReference(out, " /Prev ", numberAt(item.prev));
    if (item.next != noPlannedItem)
        appendReference(out, " /Next ", numberAt(item.next));
    if (item.count != 0)
        out += " /Count " + std::to_string(item.count);
    if (entry.coloured)
        out += " /C [ " + colourPart(entry.colour[0]) + " " + colourPart(entry.colour[1]) + " " +
               colourPart(entry.colour[2]) + " ]";
    if (entry.styled)
        out += " /F " + std::to_string(entry.style);
    // numberOf is asked about pages alone, as the outline's own numbers are computed above. The
    // view starts with a space, so it can follow the page reference directly.
    if (item.pageNumber.isIndirect()) {
        appendReference(out, " /Dest [ ", numberOf(item.pageNumber));
        out += entry.view;
        out += " ]";
    }
    out += " >>";
}

void writeRoot(const OutlinePlan& plan, int firstInOutput, std::string& out)
{
    out += "<< /Type /Outlines";
    appendReference(out, " /First ", QPDFObjGen(firstInOutput + 1 + static_cast<int>(plan.first), 0));
    appendReference(out, " /Last ", QPDFObjGen(firstInOutput + 1 + static_cast<int>(plan.last), 0));
    if (plan.count != 0)
        out += " /Count " + std::to_string(plan.count);
    out += " >>";
}

}  // namespace

std::shared_ptr<OutlinePlan> planBookmarks(QpdfDocument& source, const std::vector<QPDFObjGen>& pages,
                                           const PageInOutput& pageInOutput)
{
    auto plan = std::make_shared<OutlinePlan>();
    plan->source = &source;
    // Returns before the index is built; with no items in the plan, no entry is looked up later.
    if (pages.empty())
        return plan;
    const OutlineIndex& index = outlineOf(source);
    // The entries that point at the pages and their parents, in outline order.
    auto parentOf = [&index](size_t entry) { return index.entries[entry].parent; };
    std::vector<size_t> chosen = chooseWithAncestors(index.entries.size(), index.entriesOfPage, pages, parentOf);
    // The chosen entries are in outline order, so the last is the largest and bounds the table.
    // With entries 2, 5 and 7 chosen, the table has 8 places and entry 5 maps to item 1.
    std::vector<size_t> itemOfEntry(chosen.empty() ? 0 : chosen.back() + 1, noPlannedItem);
    plan->items.reserve(chosen.size());
    for (size_t entry : chosen) {
        const OutlineEntry& from = index.entries[entry];
        itemOfEntry[entry] = plan->items.size();
        size_t parent = from.parent == noOutlineEntry ? noPlannedItem : itemOfEntry[from.parent];
        // A page of the output is an indirect object; asking whether it is
        // null would read it.
        QPDFObjectHandle page = from.page.isIndirect() ? pageInOutput(from.page) : QPDFObjectHandle::newNull();
        // The four empty links are for linkPlan to fill in. A parent kept for its children's sake
        // may have no page in the output; its null page gives the number (0, 0), and it is made
        // without a destination.
        plan->items.push_back({entry, parent, noPlannedItem, noPlannedItem, noPlannedItem, noPlannedItem, 0, page,
                               page.isIndirect() ? page.getObjGen() : QPDFObjGen()});
    }
    linkPlan(*plan, index);
    return plan;
}

std::vector<QPDFObjectHandle> addBookmarks(const MakeIndirect& make, QPDFObjectHandle outlines, const OutlinePlan& plan)
{
    std::vector<QPDFObjectHandle> made;
    made.reserve(plan.items.size());
    // The made objects run parallel to the plan's items, so a parent's position finds its object,
    // which exists by then because parents come first.
    for (const OutlinePlan::Item& planned : plan.items) {
        const OutlineEntry& entry = plan.source->outline->entries[planned.entry];
        QPDFObjectHandle item = makeBookmark(make, entry);
        appendOutlineChild(planned.parent == noPlannedItem ? outlines : made[planned.parent], item);
        if (planned.pageNumber.isIndirect()) {
            // The view is parsed alone and the page put in front as a handle, so no reference has
            // to be resolved while parsing.
            QPDFObjectHandle dest = QPDFObjectHandle::parse("[" + entry.view + " ]");
            dest.insertItem(0, planned.page);
            item.replaceKey("/Dest", dest);
        }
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
        // An indirect item met again ends the sibling chain it was met in, which cuts loops.
        if (kid.isDictionary() && (!kid.isIndirect() || seen.insert(kid.getObjGen()).second)) {
            path.back().nextKid = kid.getKey("/Next");
            path.push_back({kid, kid.getKey("/First"), 0});
            continue;
        }
        Visit done = path.back();
        path.pop_back();
        // The old sign is read before /Count is replaced. The root, known by the path being empty,
        // counts as open whatever it held.
        bool closed = isClosed(done.item) && !path.empty();
        // This also takes away the -1 that makeBookmark leaves on a closed item without children.
        if (done.visibleBelow == 0)
            done.item.removeKey("/Count");
        else
            done.item.replaceKey("/Count", QPDFObjectHandle::newInteger(closed ? -done.visibleBelow : done.visibleBelow));
        if (!path.empty())
            path.back().visibleBelow += 1 + (closed ? 0 : done.visibleBelow);
    }
}

TextObjects bookmarksAsText(const std::shared_ptr<OutlinePlan>& plan, QPDFObjGen first)
{
    // One object more than there are items, for the root at position 0; hence the at - 1 below.
    TextObjects text{first, plan->items.size() + 1, {}, nullptr};
    for (const OutlinePlan::Item& item : plan->items)
        if (item.pageNumber.isIndirect())
            text.references.push_back(item.pageNumber);
    // Capturing the shared pointer by value keeps the plan alive until the text is written.
    text.write = [plan](size_t at, int firstInOutput, const NumberInOutput& numberOf, std::string& out) {
        if (at == 0)
            writeRoot(*plan, firstInOutput, out);
        else
            writeItem(*plan, at - 1, firstInOutput, numberOf, out);
    };
    return text;
}
