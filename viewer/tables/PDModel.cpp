// The stand-in's "PDModel" table over libqpdf. Every operation runs inside
// atBoundary: whatever libqpdf throws becomes the viewer's error raise.
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/pdf/copy/InsertPages.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/structure/StructureIndex.h"
#include "viewer/pdf/write/Encryption.h"
#include "viewer/pdf/write/HeldSaves.h"
#include "viewer/pdf/write/Save.h"
#include "viewer/tables/AcroSupport.h"
#include "viewer/tables/DocumentRegistry.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/KeptFiles.h"

#include <stdexcept>
#include <string>

namespace {

// The document as its own pages make it: an output whose pages were only noted
// down gets them copied in before anything but inserting or saving touches it.
QpdfDocument& assembledDocument(PDDoc doc)
{
    QpdfDocument& pdf = *openedDocument(doc).pdf;
    // Pages must be real before they are counted or measured, or an output with pages only noted
    // down would look incomplete.
    makeReal(pdf);
    return pdf;
}

// A source whose logical structure is damaged is told of once, by the first
// output saved from it; the outputs keep what of the tree could be read.
void tellDamagedStructure(QpdfDocument& output)
{
    for (QpdfDocument* source : sourcesOf(output)) {
        if (!takeStructureDamage(*source))
            continue;
        // Empty for a source made by docCreate, which has no file; the note then goes out without
        // a path.
        std::string path = filePathOf(*source);
        std::string note = "its logical structure (tags) is damaged; the outputs keep what of it could be read";
        frontEnd().showNote((path.empty() ? note : path + ": " + note).c_str());
    }
}

ASFile HOSTCALL docGetFile(PDDoc doc)
{
    ASFile file = nullptr;
    // The document's record keeps ownership, so the pointer is good only until the document is
    // freed. It is null for a document made by docCreate.
    atBoundary([&] { file = openedDocument(doc).file.get(); });
    return file;
}

PDDoc HOSTCALL docCreate()
{
    PDDoc doc = nullptr;
    atBoundary([&] { doc = createDocument(); });
    return doc;
}

// Held saves land once every document the run made is saved and closed,
// before the plug-in writes the report, which lands last; a document closed
// unsaved means the run stopped short, and nothing of it lands.
void landWhenAllSaved(bool closedUnsaved)
{
    if (!savesHeld())
        return;
    if (closedUnsaved)
        dropHeldSaves();
    if (createdDocumentsOpen() > 0 || !anySavesHeld())
        return;
    std::string failure = landHeldSaves();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

void HOSTCALL docClose(PDDoc doc)
{
    atBoundary([&] {
        PDDocRec& closed = openedDocument(doc);
        if (closed.heldByView)
            throw std::runtime_error("The document belongs to an open view");
        bool unsaved = closed.file == nullptr && !closed.saved;
        closeDocument(doc);
        landWhenAllSaved(unsaved);
    });
}

ASInt32 HOSTCALL docGetNumPages(PDDoc doc)
{
    ASInt32 count = 0;
    atBoundary([&] { count = static_cast<ASInt32>(pageCount(assembledDocument(doc))); });
    return count;
}

PDPage HOSTCALL docAcquirePage(PDDoc doc, ASInt32 pageIndex)
{
    PDPage page = nullptr;
    atBoundary([&] {
        pageNumberAt(assembledDocument(doc), pageIndex);
        page = new PDPageRec{doc, pageIndex};
    });
    return page;
}

void HOSTCALL pageRelease(PDPage page) { delete page; }

void HOSTCALL pageGetMediaBox(PDPage page, ASFixedRect* box)
{
    atBoundary([&] {
        if (page == nullptr || box == nullptr)
            throw std::runtime_error("No page or no box to fill");
        *box = mediaBoxOf(assembledDocument(page->doc), page->index);
    });
}

double HOSTCALL pageGetUserUnitSize(PDPage page)
{
    double unit = 1;
    atBoundary([&] {
        if (page == nullptr)
            throw std::runtime_error("No page");
        unit = userUnitOf(assembledDocument(page->doc), page->index);
    });
    return unit;
}

void HOSTCALL docInsertPages(PDDoc target, ASInt32 afterPage, PDDoc source, ASInt32 firstPage, ASInt32 pageCount,
                             uint16_t insertFlags, void*, void*, void*, void*)
{
    atBoundary([&] {
        // The target is taken as it is and not through assembledDocument, so that inserting does
        // not force its noted pages to be copied in. The checks below come before the first
        // insertion, so a refused call leaves the target unchanged and unmarked.
        QpdfDocument& into = *openedDocument(target).pdf;
        const std::shared_ptr<QpdfDocument>& from = openedDocument(source).pdf;
        if (from.get() == &into)
            throw std::runtime_error("Pages cannot be inserted into their own document");
        if (afterPage != PDLastPage)
            throw std::runtime_error("Pages can only be appended after the last page");
        // Any bit besides PDInsertBookmarks is refused, not ignored.
        if ((insertFlags & ~PDInsertBookmarks) != 0)
            throw std::runtime_error("Unsupported insert flags");
        if (pageCount < 1)
            throw std::runtime_error("No pages to insert");
        refuseForbiddenAssembly(*from);
        // The source may itself be an output whose pages are only noted down. This comes after the
        // permission check, so that a forbidden source is not worked on.
        makeReal(*from);
        try {
            // With firstPage 4 and pageCount 3, pages 4, 5 and 6 are appended in that order.
            for (ASInt32 i = 0; i < pageCount; ++i)
                insertPage(into, from, firstPage + i, (insertFlags & PDInsertBookmarks) != 0);
        } catch (...) {
            // The mark makes the registry keep the document for good when it is closed, instead of
            // freeing objects that libqpdf may be unable to destroy. Pages appended before the
            // failure are not taken out here.
            openedDocument(target).copyFailed = true;
            throw;
        }
    });
}

void HOSTCALL docSave(PDDoc doc, uint16_t saveFlags, ASPathName path, ASFileSys fileSys, void*, void*)
{
    atBoundary([&] {
        QpdfDocument& document = *openedDocument(doc).pdf;
        if ((saveFlags & PDSaveFull) == 0)
            throw std::runtime_error("Only full saves are supported");
        if (path == nullptr)
            throw std::runtime_error("No path to save to");
        if (fileSys != nullptr && fileSys != viewerAcroSupportTable()->ASGetDefaultFileSys())
            throw std::runtime_error("Unknown file system");
        // A path object of the default file system is its NUL-terminated path text.
        const char* target = reinterpret_cast<const char*>(path);
        refuseReplacingKeptFile(target);
        saveDocument(document, target);
        openedDocument(doc).saved = true;
        tellDamagedStructure(document);
    });
}

void HOSTCALL docAcquire(PDDoc doc)
{
    // While held, a closed document is only marked as closing; the release that brings the count
    // to zero retires it.
    atBoundary([&] { holdDocument(doc); });
}

void HOSTCALL docRelease(PDDoc doc)
{
    atBoundary([&] { releaseDocument(doc); });
}

// Entries are matched to the table's fields by position alone. docClose, docAcquire and docRelease
// have the same signature, so swapping them would compile and call the wrong one.
const PDModelTable pdModelTableInstance = {
    docGetFile,     docCreate,       docClose,       docGetNumPages, docAcquirePage, pageRelease,
    pageGetMediaBox, docInsertPages, docSave,        docAcquire,     docRelease,     pageGetUserUnitSize,
};

}  // namespace

const PDModelTable* viewerPDModelTable() { return &pdModelTableInstance; }
