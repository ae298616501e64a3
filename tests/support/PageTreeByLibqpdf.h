// A page tree read from the stored bytes held to libqpdf's reading of the
// same file, as the viewer reads each item from libqpdf's objects where it
// walked the tree itself: for the tests and the fuzz target of the reader.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/stored/StoredObjectScan.h"
#include "viewer/pdf/stored/StoredPageTree.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <string>
#include <vector>

// The page as libqpdf's objects give it: the first /MediaBox up its /Parent
// chain, read where it is four numbers; its own /UserUnit where a number;
// whether /Annots holds anything (a reference counts, unresolved: whatever
// it leads to is read later, as libqpdf would read it); its /StructParents.
inline PageRecord recordByLibqpdf(QPDFObjectHandle page)
{
    PageRecord record;
    record.object = page.getObjGen();
    QPDFObjectHandle box = QPDFObjectHandle::newNull();
    for (QPDFObjectHandle node = page; node.isDictionary() && box.isNull(); node = node.getKey("/Parent"))
        box = node.getKey("/MediaBox");
    record.boxRead = box.isArray() && box.getArrayNItems() == 4;
    for (int corner = 0; record.boxRead && corner < 4; ++corner) {
        QPDFObjectHandle item = box.getArrayItem(corner);
        record.boxRead = item.isNumber();
        record.mediaBox[corner] = record.boxRead ? item.getNumericValue() : 0;
    }
    QPDFObjectHandle unit = page.getKey("/UserUnit");
    record.userUnit = unit.isNumber() ? unit.getNumericValue() : 1;
    QPDFObjectHandle annotations = page.getKey("/Annots");
    record.annotated = annotations.isIndirect() || !annotations.isNull();
    QPDFObjectHandle number = page.getKey("/StructParents");
    if (number.isInteger()) {
        record.structParentsKind = PageRecord::Number::integer;
        record.structParents = number.getIntValue();
    } else if (!number.isNull()) {
        record.structParentsKind = PageRecord::Number::other;
    }
    return record;
}

// What of `read` is not as libqpdf's reading of `doc`, whose pages libqpdf
// listed: empty where all is. A record may say a page has annotations, and
// the tree that pages inherit, where libqpdf's objects do not: only the
// other way round differs.
inline std::string pageTreeDifference(const StoredPageTree& read, QpdfDocument& doc)
{
    const std::vector<QPDFObjectHandle>& pages = *doc.pages;
    if (read.pages.size() != pages.size())
        return "the number of pages";
    for (size_t at = 0; at < pages.size(); ++at) {
        const PageRecord& got = read.pages[at];
        PageRecord want = recordByLibqpdf(pages[at]);
        if (got.object != want.object)
            return "the pages' order";
        if (got.boxRead != want.boxRead || (want.boxRead && !std::equal(want.mediaBox, want.mediaBox + 4, got.mediaBox)))
            return "a page's media box";
        if (got.userUnit != want.userUnit)
            return "a page's user unit";
        if (want.annotated && !got.annotated)
            return "a page's /Annots";
        if (got.structParentsKind != want.structParentsKind || got.structParents != want.structParents)
            return "a page's /StructParents";
    }
    std::vector<QPDFObjGen> nodes = pageTreeNodes(doc);
    std::vector<QPDFObjGen> readNodes = read.nodes;
    std::sort(nodes.begin(), nodes.end());
    std::sort(readNodes.begin(), readNodes.end());
    QPDFObjectHandle root = doc.qpdf.getRoot().getKey("/Pages");
    if (nodes != readNodes || read.nodes.empty() || read.nodes[0] != root.getObjGen())
        return "the inner nodes";
    for (QPDFObjGen number : nodes)
        for (const char* key : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
            if (!read.inherits && doc.qpdf.getObject(number).hasKey(key))
                return "whether pages inherit";
    return "";
}

// What of the pages as `read` has the writer write them is not as libqpdf
// would: each page's extent, its references and where its /Parent lies, as
// the writer's own scan of its stored bytes finds them (what it inherits adds
// references after those); and what it inherits, as libqpdf pushes it into
// the pages, which this does to `doc`. Empty where all is.
inline std::string pageWritingDifference(const StoredPageTree& read, QpdfDocument& doc, const StoredBytes& stored,
                                         const StoredOffsets& offsets)
{
    std::string buffer;
    std::vector<std::vector<bool>> heldBefore;
    for (const PageRecord& page : read.pages) {
        std::vector<QPDFObjGen> scanned;
        StoredSpan parent;
        size_t length = scanStoredObject(stored, static_cast<unsigned long long>(offsets.find(page.object)->getOffset()),
                                         page.object, scanned, [](QPDFObjGen) { return -1LL; }, buffer, &parent);
        std::vector<QPDFObjGen> noted;
        size_t from = 0;
        size_t to = 0;
        const InheritedEntries* added = nullptr;
        if (read.scanned.find(page.object, noted, &from, &to, &added) != length || length == 0 ||
            from != parent.from || to != parent.to)
            return "a page's extent or /Parent";
        if (noted.size() < scanned.size() ||
            !std::equal(scanned.begin(), scanned.end(), noted.begin()))
            return "a page's references";
        QPDFObjectHandle object = doc.qpdf.getObject(page.object);
        heldBefore.emplace_back();
        for (const char* key : inheritedPageKeys)
            heldBefore.back().push_back(!object.getKey(key).isNull());
    }
    doc.qpdf.pushInheritedAttributesToPage();
    for (size_t at = 0; at < read.pages.size(); ++at) {
        const PageRecord& page = read.pages[at];
        QPDFObjectHandle object = doc.qpdf.getObject(page.object);
        const InheritedEntries* inherited = read.scanned.addedOf(page.object);
        for (size_t key = 0; key < std::size(inheritedPageKeys); ++key) {
            if (heldBefore[at][key])
                continue;
            const InheritedEntry* entry = nullptr;
            for (size_t e = 0; inherited != nullptr && e < inherited->size(); ++e)
                if (std::string((*inherited)[e].key) == inheritedPageKeys[key])
                    entry = &(*inherited)[e];
            QPDFObjectHandle pushed = object.getKey(inheritedPageKeys[key]);
            if (entry == nullptr) {
                if (!pushed.isNull())
                    return std::string("what a page inherits, ") + inheritedPageKeys[key];
                continue;
            }
            const std::string& text = entry->shared < 0 ? entry->text
                                                        : read.sharedValues[static_cast<size_t>(entry->shared)].text;
            // In an array, where libqpdf's parser reads a reference whole.
            std::string ours = QPDFObjectHandle::parse(&doc.qpdf, "[" + text + "]").getArrayItem(0).unparse();
            std::string theirs = entry->shared < 0 ? pushed.unparse() : pushed.unparseResolved();
            // A value shared is one libqpdf made an object of its own.
            if (ours != theirs || (entry->shared >= 0 && !pushed.isIndirect()))
                return std::string("what a page inherits, ") + inheritedPageKeys[key];
        }
    }
    return "";
}
