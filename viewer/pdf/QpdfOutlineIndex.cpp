#include "QpdfOutlineIndex.h"

namespace {

struct Walk {
    QPDFObjectHandle item;
    size_t parent;
};

void indexOutline(QpdfDocument& doc, OutlineIndex& index)
{
    QPDFObjectHandle outlines = doc.qpdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary())
        return;
    // Depth first, children before the next sibling; a damaged outline that
    // loops is cut where an item comes round again.
    ObjGenSet seen;
    std::vector<Walk> pending{{outlines.getKey("/First"), noOutlineEntry}};
    while (!pending.empty()) {
        Walk at = pending.back();
        pending.pop_back();
        if (!at.item.isDictionary() || (at.item.isIndirect() && !seen.insert(at.item.getObjGen()).second))
            continue;
        size_t entry = index.entries.size();
        index.entries.push_back({at.parent, at.item, destinationOf(doc, at.item)});
        if (index.entries.back().destination.page.isIndirect())
            index.entriesOfPage[index.entries.back().destination.page].push_back(entry);
        pending.push_back({at.item.getKey("/Next"), at.parent});
        pending.push_back({at.item.getKey("/First"), entry});
    }
}

}  // namespace

const OutlineIndex& outlineOf(QpdfDocument& doc)
{
    if (!doc.outline) {
        auto index = std::make_unique<OutlineIndex>();
        indexOutline(doc, *index);
        doc.outline = std::move(index);
    }
    return *doc.outline;
}
