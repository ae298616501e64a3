#include "QpdfOutlineIndex.h"

#include "StoredBytes.h"
#include "StoredObjectScan.h"

#include <qpdf/QPDFXRefEntry.hh>

#include <map>
#include <string>

namespace {

struct Walk {
    QPDFObjectHandle item;   // as its parent or sibling refers to it
    size_t parent;
};

// Outline items read from the source's stored bytes, where they serve and the
// document still holds its outline as read: libqpdf's reading of an object
// costs many times more, and a long outline has an item per page. An item
// stored in another form is read by libqpdf.
class ItemReader {
public:
    explicit ItemReader(QpdfDocument& doc) : doc(doc)
    {
        if (storedBytesServe(doc) && doc.copiedSources.empty() && !doc.addedBookmarks) {
            stored = storedBytesOf(*doc.file);
            offsets = doc.qpdf.getXRefTable();
        }
    }

    QPDFObjectHandle read(QPDFObjectHandle item)
    {
        if (!item.isIndirect())
            return item;
        auto entry = offsets.find(item.getObjGen());
        if (entry == offsets.end() || entry->second.getType() != 1)
            return item;
        QPDFObjectHandle read = readStoredDictionary(
            stored, static_cast<unsigned long long>(entry->second.getOffset()), item.getObjGen(), doc.qpdf, buffer);
        return read.isInitialized() ? read : item;
    }

private:
    QpdfDocument& doc;
    StoredBytes stored{0, nullptr};
    std::map<QPDFObjGen, QPDFXRefEntry> offsets;   // empty: libqpdf reads every item
    std::string buffer;
};

void indexOutline(QpdfDocument& doc, OutlineIndex& index)
{
    QPDFObjectHandle outlines = doc.qpdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary())
        return;
    ItemReader reader(doc);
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
