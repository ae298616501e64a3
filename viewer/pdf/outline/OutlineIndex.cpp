#include "viewer/pdf/outline/OutlineIndex.h"

#include "viewer/pdf/copy/Destinations.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/document/QpdfKeyValue.h"
#include "viewer/pdf/outline/StoredOutlineItem.h"
#include "viewer/pdf/stored/StoredDictionaryReader.h"

#include <algorithm>

namespace {

struct Walk {
    QPDFObjGen number;       // the item as its parent or sibling refers to it; (0, 0) when direct
    QPDFObjectHandle item;   // a direct item
    size_t parent;
};

bool isColour(QPDFObjectHandle colour)
{
    if (!colour.isArray() || colour.getArrayNItems() != 3)
        return false;
    for (QPDFObjectHandle part : colour.aitems())
        if (!part.isNumber())
            return false;
    return true;
}

// The entry of an item as libqpdf reads it.
void readEntry(QpdfDocument& doc, QPDFObjectHandle item, OutlineEntry& entry)
{
    QPDFObjectHandle title = valueOf(item, "/Title");
    if (title.isString())
        entry.title = title.getStringValue();
    QPDFObjectHandle colour = valueOf(item, "/C");
    if (isColour(colour)) {
        entry.coloured = true;
        for (int i = 0; i < 3; ++i)
            entry.colour[i] = colour.getArrayItem(i).getNumericValue();
    }
    QPDFObjectHandle style = valueOf(item, "/F");
    if (style.isInteger()) {
        entry.styled = true;
        entry.style = style.getIntValue();
    }
    QPDFObjectHandle count = valueOf(item, "/Count");
    entry.closed = count.isInteger() && count.getIntValue() < 0;
    Destination destination = destinationOf(doc, item);
    entry.page = destination.page;
    entry.view = viewText(destination);
}

// Reads the items from the source's stored bytes where it still holds its
// outline as read and they are plain; libqpdf reads the others.
class Indexer {
public:
    Indexer(QpdfDocument& doc, OutlineIndex& index)
        : doc(doc), index(index), reader(doc, doc.copiedSources.empty() && !doc.addedBookmarks, true)
    {
        if (reader.serves())
            for (size_t index = 0; index < pageCount(doc); ++index)
                pages.insert(pageNumberAt(doc, static_cast<ASInt32>(index)));
    }

    void run(QPDFObjectHandle outlines)
    {
        // Depth first, children before the next sibling; a damaged outline that
        // loops is cut where an item comes round again.
        push(outlines.getKey("/First"), noOutlineEntry);
        while (!pending.empty()) {
            Walk at = pending.back();
            pending.pop_back();
            if (at.number.isIndirect() && !seen.insert(at.number).second)
                continue;
            OutlineEntry entry;
            entry.parent = at.parent;
            QPDFObjGen first;
            QPDFObjGen next;
            if (!at.number.isIndirect() || !readStored(at.number, entry, first, next)) {
                QPDFObjectHandle item = at.number.isIndirect() ? doc.qpdf.getObject(at.number) : at.item;
                if (!item.isDictionary())
                    continue;
                entry = OutlineEntry();
                entry.parent = at.parent;
                readEntry(doc, item, entry);
                add(std::move(entry));
                push(item.getKey("/Next"), at.parent);
                push(item.getKey("/First"), index.entries.size() - 1);
                continue;
            }
            add(std::move(entry));
            if (next.isIndirect())
                pending.push_back({next, QPDFObjectHandle(), at.parent});
            if (first.isIndirect())
                pending.push_back({first, QPDFObjectHandle(), index.entries.size() - 1});
        }
    }

private:
    void push(QPDFObjectHandle item, size_t parent)
    {
        if (item.isIndirect())
            pending.push_back({item.getObjGen(), QPDFObjectHandle(), parent});
        else if (item.isDictionary())
            pending.push_back({QPDFObjGen(), item, parent});
    }

    void add(OutlineEntry&& entry)
    {
        size_t at = index.entries.size();
        if (entry.page.isIndirect())
            index.entriesOfPage[entry.page].push_back(at);
        index.entries.push_back(std::move(entry));
    }

    // An item that leads to no page of the document is left to libqpdf,
    // which reads a page number there too.
    bool readStored(QPDFObjGen number, OutlineEntry& entry, QPDFObjGen& first, QPDFObjGen& next)
    {
        return reader.readPlain(number, item) && outlineEntryOf(item, entry, first, next) &&
               (!entry.page.isIndirect() || pages.count(entry.page) != 0);
    }

    QpdfDocument& doc;
    OutlineIndex& index;
    StoredDictionaryReader reader;
    ObjGenSet pages;
    ObjGenSet seen;
    std::vector<Walk> pending;
    PlainDictionary item;
};

}  // namespace

const OutlineIndex& outlineOf(QpdfDocument& doc)
{
    if (!doc.outline) {
        auto index = std::make_unique<OutlineIndex>();
        QPDFObjectHandle outlines = doc.qpdf.getRoot().getKey("/Outlines");
        if (outlines.isDictionary())
            Indexer(doc, *index).run(outlines);
        doc.outline = std::move(index);
    }
    return *doc.outline;
}
