#include "QpdfOutlineIndex.h"

#include "QpdfDestinations.h"
#include "QpdfKeyValue.h"
#include "StoredBytes.h"
#include "StoredOutlineItem.h"

#include <qpdf/QPDFXRefEntry.hh>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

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

// The source's stored bytes read an aligned block at a time, the blocks read
// kept while the outline is indexed (up to a bound, past which each new block
// takes an old one's place): a writer that stores an outline level by level
// puts an item's next sibling far from it, and every level's items across the
// file, so that the walk comes back to each block once a level.
class BlockedBytes {
public:
    explicit BlockedBytes(StoredBytes from) : from(std::move(from)) {}

    StoredBytes reader()
    {
        return {from.size, [this](unsigned long long offset, char* into, size_t length) {
                    return read(offset, into, length);
                }};
    }

private:
    const std::string& blockAt(unsigned long long start)
    {
        auto found = blocks.find(start);
        if (found != blocks.end())
            return found->second;
        if (blocks.size() >= maxBlocks)
            blocks.erase(blocks.begin());
        std::string& block = blocks[start];
        block.resize(static_cast<size_t>(std::min<unsigned long long>(blockSize, from.size - start)));
        block.resize(from.readAt(start, &block[0], block.size()));
        return block;
    }

    size_t read(unsigned long long offset, char* into, size_t length)
    {
        size_t done = 0;
        while (done < length && offset + done < from.size) {
            unsigned long long at = offset + done;
            unsigned long long start = at - at % blockSize;
            const std::string& block = blockAt(start);
            size_t inBlock = static_cast<size_t>(at - start);
            if (inBlock >= block.size())
                break;
            size_t part = std::min(block.size() - inBlock, length - done);
            std::memcpy(into + done, block.data() + inBlock, part);
            done += part;
        }
        return done;
    }

    static constexpr unsigned long long blockSize = 1 << 16;
    static constexpr size_t maxBlocks = 4096;   // 256 MB
    StoredBytes from;
    std::unordered_map<unsigned long long, std::string> blocks;
};

// Reads the items from the source's stored bytes where it still holds its
// outline as read and they are plain; libqpdf reads the others.
class Indexer {
public:
    Indexer(QpdfDocument& doc, OutlineIndex& index) : doc(doc), index(index)
    {
        if (doc.copiedSources.empty() && !doc.addedBookmarks && storedBytesServe(doc)) {
            blocks = std::make_unique<BlockedBytes>(storedBytesOf(*doc.file));
            stored = blocks->reader();
            offsets = doc.qpdf.getXRefTable();
            for (QPDFObjectHandle page : doc.qpdf.getAllPages())
                pages.insert(page.getObjGen());
        }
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
        auto found = offsets.find(number);
        if (found == offsets.end() || found->second.getType() != 1)
            return false;
        auto offset = static_cast<unsigned long long>(found->second.getOffset());
        return readStoredPlainDictionary(stored, offset, number, item) && outlineEntryOf(item, entry, first, next) &&
               (!entry.page.isIndirect() || pages.count(entry.page) != 0);
    }

    QpdfDocument& doc;
    OutlineIndex& index;
    std::unique_ptr<BlockedBytes> blocks;
    StoredBytes stored{0, nullptr};
    std::map<QPDFObjGen, QPDFXRefEntry> offsets;   // empty: libqpdf reads every item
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
