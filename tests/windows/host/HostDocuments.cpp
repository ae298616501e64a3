/*
 * Keeps documents as page lists in memory behind the PDModel function table, and turns a save into
 * a record plus a file. Handles are addresses of deque entries that stay after closing, so later
 * use of a closed document meets requireOpen rather than freed memory. Functions taking a PDDoc
 * from the plug-in call requireOpen first, and refusals go through fail, which does not return. A
 * split runs docCreate, docInsertPages from the opened source, docSave and docClose; the scenario
 * then reads saves and counts.
 */
#include "tests/windows/host/HostDocuments.h"

#include "tests/windows/host/HostCore.h"
#include "tests/windows/host/HostSupport.h"

#include <cstdio>
#include <deque>

struct PageRecord {
    ASFixedRect mediaBox;
    // 1-based number set by openHostDocument. docInsertPages copies it along, so a page in a new
    // document still tells where it came from.
    int sourcePage;
    uint16_t insertFlags;
};

struct PDDocRec {
    ASFile file;           // null for a document made by PDDocCreate
    bool closed;
    std::vector<PageRecord> pages;
};

struct PDPageRec {
    PDDocRec* doc;
    // Zero-based position instead of a pointer, because appending to the pages vector can move its
    // records.
    size_t index;
};

namespace {

std::deque<PDDocRec> documents;  // kept after closing, so that a handle never dangles
std::deque<PDPageRec> acquiredPages;
std::vector<SavedDocument> saves;
DocumentCounts counts;
// Static storage, so the text outlives the frame of fail when raiseHostError leaves it.
char errorText[400];

// Raises with a message built here; called with no objects alive that need destroying.
[[noreturn]] void fail(const char* operation, const char* problem)
{
    std::snprintf(errorText, sizeof errorText, "%s: %s", operation, problem);
    raiseHostError(1, errorText);
}

void requireOpen(PDDoc doc, const char* operation)
{
    // Null has to be ruled out before the closed flag is read through the pointer.
    if (doc == nullptr)
        fail(operation, "no document");
    if (doc->closed)
        fail(operation, "document already closed");
}

ASFile HOSTCALL docGetFile(PDDoc doc)
{
    requireOpen(doc, "PDDocGetFile");
    return doc->file;
}

PDDoc HOSTCALL docCreate()
{
    // Appending to a deque leaves the addresses of its other elements valid, so handles given out
    // earlier keep working.
    documents.push_back({nullptr, false, {}});
    ++counts.created;
    return &documents.back();
}

void HOSTCALL docClose(PDDoc doc)
{
    requireOpen(doc, "PDDocClose");
    if (doc->file != nullptr) {
        // Counted before the refusal, since fail does not come back.
        ++counts.hostClosed;
        fail("PDDocClose", "the viewer's own document");
    }
    doc->closed = true;
    ++counts.createdClosed;
}

ASInt32 HOSTCALL docGetNumPages(PDDoc doc)
{
    requireOpen(doc, "PDDocGetNumPages");
    return static_cast<ASInt32>(doc->pages.size());
}

PDPage HOSTCALL docAcquirePage(PDDoc doc, ASInt32 pageIndex)
{
    requireOpen(doc, "PDDocAcquirePage");
    // With 3 pages, indexes 0 to 2 pass; 3 and -1 are refused.
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= doc->pages.size())
        fail("PDDocAcquirePage", "no such page");
    acquiredPages.push_back({doc, static_cast<size_t>(pageIndex)});
    return &acquiredPages.back();
}

// Nothing to free: the record stays in acquiredPages.
void HOSTCALL pageRelease(PDPage) {}

// A page of a closed document still answers, because closing sets a flag and keeps the pages.
void HOSTCALL pageGetMediaBox(PDPage page, ASFixedRect* box)
{
    if (page == nullptr || box == nullptr)
        fail("PDPageGetMediaBox", "no page or no box");
    *box = page->doc->pages[page->index].mediaBox;
}

void HOSTCALL docInsertPages(PDDoc target, ASInt32 afterPage, PDDoc source, ASInt32 firstPage, ASInt32 pageCount,
                             uint16_t insertFlags, void* progressMonitor, void* monitorData, void* cancelProc,
                             void* cancelData)
{
    requireOpen(target, "PDDocInsertPages");
    requireOpen(source, "PDDocInsertPages");
    if (afterPage != PDLastPage)
        fail("PDDocInsertPages", "the test host appends only (after PDLastPage)");
    // firstPage counts from 0. For a source of 3 pages, first 2 with count 1 ends at 3 and passes,
    // while count 2 ends at 4 and is refused.
    if (firstPage < 0 || pageCount < 1 || static_cast<size_t>(firstPage) + pageCount > source->pages.size())
        fail("PDDocInsertPages", "pages outside the source");
    if (progressMonitor != nullptr || monitorData != nullptr || cancelProc != nullptr || cancelData != nullptr)
        fail("PDDocInsertPages", "unexpected progress monitor or cancel procedure");
    for (ASInt32 i = firstPage; i < firstPage + pageCount; ++i) {
        // Copied out before the append, so source and target may be the same document even when
        // push_back reallocates.
        PageRecord copy = source->pages[i];
        copy.insertFlags = insertFlags;
        target->pages.push_back(copy);
    }
}

bool writeSavedFile(const char* path, const std::vector<int>& sourcePages)
{
    // Binary mode keeps the CR LF pairs of savedFileText as they are.
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    std::string text = savedFileText(sourcePages);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed after a short write too, and a failed flush
    // also counts as a failure.
    return std::fclose(file) == 0 && written;
}

// Records the save and writes the file; false when the file could not be written.
bool saveDocument(PDDoc doc, uint16_t saveFlags, ASPathName path)
{
    SavedDocument saved{pathText(path), saveFlags, {}, {}};
    for (const PageRecord& page : doc->pages) {
        saved.sourcePages.push_back(page.sourcePage);
        saved.insertFlags.push_back(page.insertFlags);
    }
    // Recorded before writing, so a save whose file fails still appears in savedDocuments.
    saves.push_back(saved);
    return writeSavedFile(saved.path.c_str(), saved.sourcePages);
}

void HOSTCALL docSave(PDDoc doc, uint16_t saveFlags, ASPathName path, ASFileSys fileSys, void* progressMonitor,
                      void* monitorData)
{
    requireOpen(doc, "PDDocSave");
    if (path == nullptr)
        fail("PDDocSave", "no path");
    if (fileSys != hostAcroSupportTable()->ASGetDefaultFileSys())
        fail("PDDocSave", "not the default file system");
    if (progressMonitor != nullptr || monitorData != nullptr)
        fail("PDDocSave", "unexpected progress monitor");
    // The strings and vectors live inside saveDocument and are gone when it returns, as fail
    // requires.
    if (!saveDocument(doc, saveFlags, path))
        fail("PDDocSave", "the file could not be written");
}

void HOSTCALL docAcquire(PDDoc doc)
{
    requireOpen(doc, "PDDocAcquire");
    // One count for all documents: holds and releases are matched by number, not by document.
    ++counts.holds;
}

void HOSTCALL docRelease(PDDoc doc)
{
    requireOpen(doc, "PDDocRelease");
    if (counts.holds == 0)
        fail("PDDocRelease", "the document is not held");
    --counts.holds;
}

// Filled by position, so the entries must keep the member order of PDModelTable.
const PDModelTable pdModelTable = {
    docGetFile,      docCreate,      docClose, docGetNumPages, docAcquirePage, pageRelease,
    pageGetMediaBox, docInsertPages, docSave,  docAcquire,     docRelease,
    nullptr,   // offered at 0x50001 only, before user units
};

}  // namespace

const PDModelTable* hostPDModelTable() { return &pdModelTable; }

PDDoc openHostDocument(const char* path, const std::vector<ASFixedRect>& mediaBoxes)
{
    documents.push_back({hostFile(path), false, {}});
    PDDocRec& doc = documents.back();
    for (size_t i = 0; i < mediaBoxes.size(); ++i)
        doc.pages.push_back({mediaBoxes[i], static_cast<int>(i + 1), 0});
    return &doc;
}

const std::vector<SavedDocument>& savedDocuments() { return saves; }

std::string savedFileText(const std::vector<int>& sourcePages)
{
    // For pages 1 and 3 the second line reads "source pages: 1 3".
    std::string text = "Tobrinel Wine test host document\r\nsource pages:";
    for (int page : sourcePages)
        text += " " + std::to_string(page);
    return text + "\r\n";
}

DocumentCounts documentCounts() { return counts; }
