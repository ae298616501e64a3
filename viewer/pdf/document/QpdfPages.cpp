/*
 * Answers questions about a page by its index from one of two places: the records read from the
 * stored bytes while `storedPages` is set, otherwise libqpdf's own list. The index is checked in
 * pageNumberAt, which the other lookups go through before they touch a record. The inner nodes of
 * the page tree are gathered once and kept in the document, and pushInheritedToPages consults them
 * before libqpdf moves inherited keys down. listPagesInLibqpdf switches a document from records to
 * libqpdf's list for good.
 */
#include "viewer/pdf/document/QpdfPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace {

// The page's value of the key, or the nearest node's above it: up the page
// tree however deep it is; a /Parent chain that comes back to a node it
// passed ends there.
QPDFObjectHandle inheritedValue(QPDFObjectHandle page, const char* key)
{
    std::unordered_set<QPDFObjGen, ObjGenHash> passed;
    for (QPDFObjectHandle node = page; node.isDictionary(); node = node.getKey("/Parent")) {
        QPDFObjectHandle value = node.getKey(key);
        if (!value.isNull())
            return value;
        if (node.isIndirect() && !passed.insert(node.getObjGen()).second)
            break;
    }
    return QPDFObjectHandle::newNull();
}

bool toFixed(double points, ASFixed& fixed)
{
    // Also false for what is not finite: nothing wraps around.
    double scaled = std::round(points * 65536.0);
    // Written as a negated range test because NaN fails both comparisons and so is refused too.
    // For example, 32767.5 points scale to 2147450880 and fit, while 32768 points scale to
    // 2147483648, one more than INT32_MAX.
    if (!(scaled >= INT32_MIN && scaled <= INT32_MAX))
        return false;
    fixed = static_cast<ASFixed>(scaled);
    return true;
}

bool fixedBox(const double corner[4], ASFixedRect& rect)
{
    // The corners may come in either order: 612, 792, 0, 0 gives left 0, top 792, right 612 and
    // bottom 0. When a value does not fit, `rect` is left partly filled, so it counts only when
    // the result is true.
    bool fits = toFixed(std::min(corner[0], corner[2]), rect.left) &&
                toFixed(std::max(corner[1], corner[3]), rect.top) &&
                toFixed(std::max(corner[0], corner[2]), rect.right) &&
                toFixed(std::min(corner[1], corner[3]), rect.bottom);
    // Compared after rounding, so a box 0.000001 points wide, whose edges round to the same fixed
    // value, also counts as having no width.
    return fits && rect.left != rect.right && rect.top != rect.bottom;
}

bool readBox(QPDFObjectHandle box, ASFixedRect& rect)
{
    if (!box.isArray() || box.getArrayNItems() != 4)
        return false;
    double corner[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = box.getArrayItem(i);
        if (!item.isNumber())
            return false;
        corner[i] = item.getNumericValue();
    }
    return fixedBox(corner, rect);
}

bool boxOf(const QpdfDocument& doc, ASInt32 index, ASFixedRect& rect)
{
    // Called only for its check: it throws on a bad index before the records are indexed below.
    pageNumberAt(doc, index);
    if (!doc.storedPages)
        return readBox(inheritedValue(pageAt(doc, index), "/MediaBox"), rect);
    const PageRecord& record = doc.storedPages->records[static_cast<size_t>(index)];
    return record.boxRead && fixedBox(record.mediaBox, rect);
}

bool usableUnit(double value) { return std::isfinite(value) && value > 0; }

void findPageTreeNodes(QpdfDocument& doc, std::vector<QPDFObjGen>& nodes)
{
    QPDFObjectHandle root = doc.qpdf.getRoot().getKey("/Pages");
    if (!root.isIndirect())
        return;
    // Each numbered object is taken once, the root included, so a /Kids entry that leads back up
    // the tree cannot make the walk endless. A page listed under two nodes is judged only under
    // the one walked first.
    ObjGenSet seen{root.getObjGen()};
    // The nodes still to visit are kept in a vector, not on the call stack, so a very deep tree
    // cannot exhaust it.
    std::vector<QPDFObjectHandle> pending{root};
    while (!pending.empty()) {
        QPDFObjectHandle node = pending.back();
        pending.pop_back();
        nodes.push_back(node.getObjGen());
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        for (QPDFObjectHandle kid : kids.aitems()) {
            if (!kid.isIndirect() || !seen.insert(kid.getObjGen()).second)
                continue;
            if (kid.isDictionaryOfType("/Pages"))
                pending.push_back(kid);
            else if (kid.getKey("/Parent").getObjGen() != node.getObjGen())
                nodes.push_back(kid.getObjGen());
        }
    }
}

}  // namespace

size_t pageCount(const QpdfDocument& doc)
{
    return doc.storedPages ? doc.storedPages->records.size() : doc.pages->size();
}

QPDFObjGen pageNumberAt(const QpdfDocument& doc, ASInt32 index)
{
    // The sign is tested before the cast, which would turn -1 into a huge number. The message
    // counts pages from one, and adding 1LL keeps that from overflowing at the largest index.
    if (index < 0 || static_cast<size_t>(index) >= pageCount(doc))
        throw std::runtime_error("There is no page " + std::to_string(index + 1LL));
    size_t at = static_cast<size_t>(index);
    return doc.storedPages ? doc.storedPages->records[at].object : (*doc.pages)[at].getObjGen();
}

QPDFObjectHandle pageAt(const QpdfDocument& doc, ASInt32 index)
{
    QPDFObjGen number = pageNumberAt(doc, index);
    return doc.storedPages ? doc.storedPages->objects->getObject(number) : (*doc.pages)[static_cast<size_t>(index)];
}

ASFixedRect mediaBoxOf(const QpdfDocument& doc, ASInt32 index)
{
    ASFixedRect rect{};
    if (!boxOf(doc, index, rect))
        throw std::runtime_error("Page " + std::to_string(index + 1LL) + " has no usable media box");
    return rect;
}

bool isPageTreeNode(QPDFObjectHandle object)
{
    return object.isDictionaryOfType("/Page") || object.isDictionaryOfType("/Pages");
}

const std::vector<QPDFObjGen>& pageTreeNodes(QpdfDocument& doc)
{
    if (!doc.pageTreeNodes) {
        // Filled apart and stored only when complete: if the walk throws, the document keeps no
        // half-made list and the next call starts over.
        auto nodes = std::make_unique<std::vector<QPDFObjGen>>();
        findPageTreeNodes(doc, *nodes);
        doc.pageTreeNodes = std::move(nodes);
    }
    return *doc.pageTreeNodes;
}

void pushInheritedToPages(QpdfDocument& doc)
{
    // Read as stored, the pages inherit nothing, or the pages' records say
    // what: libqpdf's push would read every page.
    if (doc.storedPages && !doc.storedPages->inherits)
        return;
    // This must be worked out before the push below, which takes these keys out of the inner
    // nodes. The first answer is kept, since a later look would find none and wrongly report the
    // pages as stored.
    if (!doc.pagesAsStored.has_value()) {
        bool none = true;
        for (QPDFObjGen number : pageTreeNodes(doc)) {
            QPDFObjectHandle node = doc.qpdf.getObject(number);
            // The list also holds pages with a wrong /Parent; their own keys say nothing about
            // inheritance.
            if (node.isDictionaryOfType("/Pages"))
                for (const char* key : inheritedPageKeys)
                    none = none && !node.hasKey(key);
        }
        doc.pagesAsStored = none;
    }
    doc.qpdf.pushInheritedAttributesToPage();
}

double userUnitOf(const QpdfDocument& doc, ASInt32 index)
{
    pageNumberAt(doc, index);
    if (doc.storedPages) {
        double value = doc.storedPages->records[static_cast<size_t>(index)].userUnit;
        return usableUnit(value) ? value : 1;
    }
    QPDFObjectHandle unit = pageAt(doc, index).getKey("/UserUnit");
    double value = unit.isNumber() ? unit.getNumericValue() : 1;
    // Zero, negative and non-finite units fall back to 1, as does a missing one.
    return usableUnit(value) ? value : 1;
}

std::vector<QPDFObjectHandle> inheritedValuesOf(const QpdfDocument& doc, ASInt32 index)
{
    std::vector<QPDFObjectHandle> values;
    // Fetched before the early return, so a bad index throws even where there is nothing to give.
    QPDFObjectHandle page = pageAt(doc, index);
    if (!doc.storedPages || !doc.storedPages->inherits)
        return values;
    for (const char* key : inheritedPageKeys)
        if (page.getKey(key).isNull()) {
            // Asked only for keys the page lacks, so its own value wins over any above it.
            QPDFObjectHandle value = inheritedValue(page, key);
            if (!value.isNull())
                values.push_back(value);
        }
    return values;
}

QPDFObjectHandle annotationsAt(const QpdfDocument& doc, ASInt32 index)
{
    // One null for every page without any: a split asks of every page.
    static const QPDFObjectHandle none = QPDFObjectHandle::newNull();
    pageNumberAt(doc, index);
    if (doc.storedPages && !doc.storedPages->records[static_cast<size_t>(index)].annotated)
        return none;
    return pageAt(doc, index).getKey("/Annots");
}

void listPagesInLibqpdf(QpdfDocument& doc)
{
    if (!doc.storedPages)
        return;
    // The list is made before the records are dropped, so if libqpdf throws here the document
    // still reads its pages from them. `inherits` must likewise be read before the reset, which
    // frees it.
    doc.pages = &doc.qpdf.getAllPages();
    // Without the records, the writer writes pages as stored only where
    // they inherit nothing.
    doc.pagesAsStored = !doc.storedPages->inherits;
    doc.storedPages.reset();
}
