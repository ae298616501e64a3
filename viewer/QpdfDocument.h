// A document of the stand-in viewer: a libqpdf document with its page list,
// the file it was opened from, and what copying pages into it or out of it has
// to remember. Everything here may throw; the PDModel table calls it inside
// atBoundary.
#pragma once

#include "HostInterface.h"
#include "QpdfMappedFile.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct ASFileRec {
    std::string path;   // absolute platform path text
};

struct PDPageRec {
    PDDoc doc;
    ASInt32 index;
};

struct ObjGenHash {
    size_t operator()(const QPDFObjGen& og) const
    {
        return std::hash<long long>()((static_cast<long long>(og.getObj()) << 20) ^ og.getGen());
    }
};

template <class Value>
using ObjGenMap = std::unordered_map<QPDFObjGen, Value, ObjGenHash>;

struct NamedDestinations;
struct OutlineIndex;

// A copied link annotation whose destination is set again on every save,
// when the pages it may point at are known.
struct LinkCopy {
    QPDFObjectHandle source;
    QPDFObjectHandle copy;
};

// What a document holds of the pages copied into it from one source document.
struct CopiedSource {
    std::shared_ptr<PDDocRec> source;   // copied streams are read from it when written
    // Every source object copied here, by its source number; a page only once
    // it was copied as a page (a mere reference to a page is not followed).
    ObjGenMap<QPDFObjectHandle> copies;
    std::vector<LinkCopy> links;
    ObjGenMap<size_t> outlineEntryOfItem;        // bookmark made here -> source outline entry
    std::unordered_map<size_t, QPDFObjectHandle> outlineItems;   // the other way round
};

struct PDDocRec {
    std::unique_ptr<QpdfMappedFile> mapping;   // declared first: outlives the libqpdf objects
    std::unique_ptr<ASFileRec> file;           // null for a document made by PDDocCreate
    std::vector<CopiedSource> copiedSources;
    QPDF qpdf;
    const std::vector<QPDFObjectHandle>* pages = nullptr;   // libqpdf's own list, kept current by it
    // Made on first need, once per document.
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
    std::unique_ptr<NamedDestinations> names;
    std::unique_ptr<OutlineIndex> outline;
    bool heldByView = false;   // closed with its view, never by PDDocClose
    int holds = 0;             // PDDocAcquire calls not yet released
    bool closing = false;      // closed while held: goes when the last hold is released

    PDDocRec();
    ~PDDocRec();
    PDDocRec(const PDDocRec&) = delete;
    PDDocRec& operator=(const PDDocRec&) = delete;
};

// Opens a PDF read from a read-only mapping of the file; throws with a
// message that names the path and the reason.
PDDoc openDocument(const char* path);
PDDoc createDocument();
// Gives up the viewer's hold; documents that pages were copied into keep theirs.
// A document that is held stays open until its last hold is released.
void closeDocument(PDDoc doc);
void holdDocument(PDDoc doc);
void releaseDocument(PDDoc doc);

// The open document behind a handle; throws for one that is not open.
PDDocRec& openedDocument(PDDoc doc);
const std::shared_ptr<PDDocRec>& sharedDocument(PDDoc doc);

QPDFAcroFormDocumentHelper& formsOf(PDDocRec& doc);
