// A PDF document on libqpdf: its page list, the bytes of the file it was read from,
// and what copying pages into it or out of it has to remember. Everything here
// may throw; the viewer's tables call it inside atBoundary.
#pragma once

#include "HostInterface.h"
#include "SourceBytes.h"

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct ObjGenHash {
    size_t operator()(const QPDFObjGen& og) const
    {
        return std::hash<long long>()((static_cast<long long>(og.getObj()) << 20) ^ og.getGen());
    }
};

template <class Value>
using ObjGenMap = std::unordered_map<QPDFObjGen, Value, ObjGenHash>;

struct NamedDestinations;
struct QpdfDocument;
struct OutlineIndex;

// A copied link annotation whose destination is set again on every save,
// when the pages it may point at are known.
struct LinkCopy {
    QPDFObjectHandle source;
    QPDFObjectHandle copy;
};

// What a document holds of the pages copied into it from one source document.
struct CopiedSource {
    std::shared_ptr<QpdfDocument> source;   // copied streams are read from it when written
    std::vector<ASInt32> pages;             // zero-based indexes of the pages copied, in order
    // Every source object copied here, by its source number; a page only once
    // it was copied as a page (a mere reference to a page is not followed).
    ObjGenMap<QPDFObjectHandle> copies;
    std::vector<LinkCopy> links;
    ObjGenMap<size_t> outlineEntryOfItem;        // bookmark made here -> source outline entry
    std::unordered_map<size_t, QPDFObjectHandle> outlineItems;   // the other way round
};

struct QpdfDocument {
    std::unique_ptr<SourceBytes> bytes;   // declared first: outlives the libqpdf objects
    std::vector<CopiedSource> copiedSources;
    QPDF qpdf;
    const std::vector<QPDFObjectHandle>* pages = nullptr;   // libqpdf's own list, kept current by it
    bool repaired = false;   // the file was damaged and read only after repairs
    // Made on first need, once per document.
    std::unique_ptr<NamedDestinations> names;
    std::unique_ptr<OutlineIndex> outline;

    QpdfDocument();
    ~QpdfDocument();
    QpdfDocument(const QpdfDocument&) = delete;
    QpdfDocument& operator=(const QpdfDocument&) = delete;
};

// Opens a PDF read from a copy of the file in memory; throws with a
// message that names the path and the reason.
std::shared_ptr<QpdfDocument> openQpdfDocument(const char* path);
// A new document with no pages.
std::shared_ptr<QpdfDocument> createQpdfDocument();
