#include "QpdfOutlineIndex.h"

#include "StoredDictionaryReader.h"

namespace {

struct Walk {
    QPDFObjectHandle item;   // as its parent or sibling refers to it
    size_t parent;
};

void indexOutline(QpdfDocument& doc, OutlineIndex& index)
{
    QPDFObjectHandle outlines = doc.qpdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary())
        return;
    // The items as stored serve while the document still holds its outline as read.
    StoredDictionaryReader reader(doc, doc.copiedSources.empty() && !doc.addedBookmarks);
    // Depth first, children before the next sibling; a damaged outline that
    // loops is cut where an item comes round again.
    ObjGenSet seen;
    std::vector<Walk> pending{{outlines.getKey("/First"), noOutlineEntry}};
    while (!pending.empty()) {
        Walk at = pending.back();
        pending.pop_back();
        if (at.item.isIndirect() && !seen.insert(at.item.getObjGen()).second)
            continue;
        QPDFObjectHandle item = reader.read(at.item);
        if (!item.isDictionary())
            continue;
        size_t entry = index.entries.size();
        index.entries.push_back({at.parent, item, destinationOf(doc, item)});
        if (index.entries.back().destination.page.isIndirect())
            index.entriesOfPage[index.entries.back().destination.page].push_back(entry);
        // Not valueOf: asking for a key resolves its reference.
        pending.push_back({item.getKey("/Next"), at.parent});
        pending.push_back({item.getKey("/First"), entry});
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
