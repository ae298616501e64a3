// A PDF document on libqpdf: its page list, the file it is read from, and
// what copying pages into it or out of it has to remember. Everything here
// may throw; the viewer's tables call it inside atBoundary.
#pragma once

#include "host/boundary/HostInterface.h"
#include "viewer/pdf/document/PageRecord.h"
#include "viewer/pdf/source/SourceFile.h"

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct ObjGenHash {
    size_t operator()(const QPDFObjGen& og) const
    {
        // Unsigned: a damaged file can give negative numbers, which may not be shifted.
        unsigned long long obj = static_cast<unsigned>(og.getObj());
        return std::hash<unsigned long long>()((obj << 20) ^ static_cast<unsigned>(og.getGen()));
    }
};

template <class Value>
using ObjGenMap = std::unordered_map<QPDFObjGen, Value, ObjGenHash>;
using ObjGenSet = std::unordered_set<QPDFObjGen, ObjGenHash>;

struct NamedDestinations;
struct QpdfDocument;
struct OutlineIndex;
struct StructureIndex;
class StoredOffsets;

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
    std::vector<QPDFObjGen> bookmarkedPages;   // source pages whose bookmarks come along, as inserted
};

// The pages of an output that is not assembled yet: one source's pages, each
// once, in the order inserted. Saving writes them straight from the source;
// anything else done to the output copies them in first (makeReal).
struct DeferredPage {
    ASInt32 index;
    bool bookmarks;
};
struct DeferredPages {
    std::shared_ptr<QpdfDocument> source;   // kept open for the save, also when its view is closed
    std::vector<DeferredPage> pages;
    ObjGenMap<ASInt32> held;                // the source pages above, by number: their indexes
};

// The bookmarks that the last save added to the document's outline: they are
// taken out again before the next save adds them afresh.
struct AddedBookmarks {
    QPDFObjectHandle outlines;     // the outline root they went into
    QPDFObjectHandle lastBefore;   // its last item before them; null when it had none
    bool madeOutlines = false;     // the root itself was made for them
};

struct QpdfDocument {
    std::shared_ptr<SourceFile> file;   // null for a document made here
    std::vector<CopiedSource> copiedSources;
    std::unique_ptr<DeferredPages> deferred;   // null once pages were copied in, or none inserted
    std::unique_ptr<AddedBookmarks> addedBookmarks;
    QPDF qpdf;
    // libqpdf's own list, kept current by it; null where `storedPages` holds
    // the pages (QpdfPages.h reads either).
    const std::vector<QPDFObjectHandle>* pages = nullptr;
    // Where the page tree was read from the stored bytes (StoredPageTree.h);
    // null where libqpdf walked it.
    std::unique_ptr<StoredPages> storedPages;
    bool repaired = false;   // the file was damaged and read only after repairs
    // Before libqpdf pushed what pages inherit down into them, no inner node
    // of the page tree held any of it: each page is as the file stores it.
    // Unknown until then.
    std::optional<bool> pagesAsStored;
    unsigned long failedAllocationsAtOpen = 0;   // see FailedAllocations.h
    // Made on first need, once per document, by the layers that use them: held
    // so that whoever makes one also says how it goes, and the document needs
    // none of their types.
    std::shared_ptr<NamedDestinations> names;
    std::shared_ptr<OutlineIndex> outline;
    std::shared_ptr<StructureIndex> structure;
    std::shared_ptr<std::vector<QPDFObjGen>> pageTreeNodes;
    std::shared_ptr<std::vector<std::pair<QPDFObjGen, QPDFObjGen>>> pageAnnotations;   // copy/AnnotationReferences.h
    std::shared_ptr<StoredOffsets> storedOffsets;   // StoredReading.h

    QpdfDocument();
    ~QpdfDocument();
    QpdfDocument(const QpdfDocument&) = delete;
    QpdfDocument& operator=(const QpdfDocument&) = delete;
};

// The documents whose pages it holds or is to hold: those copied in, in the
// order of their first pages, then the one whose pages are only noted down.
std::vector<QpdfDocument*> sourcesOf(QpdfDocument& doc);

// A new document with no pages.
std::shared_ptr<QpdfDocument> createQpdfDocument();
