#include "viewer/pdf/open/OpenDocument.h"

#include "viewer/pdf/document/QpdfDamage.h"
#include "viewer/pdf/document/StoredReading.h"
#include "viewer/pdf/source/FailedAllocations.h"
#include "viewer/pdf/source/SourcePasswords.h"
#include "viewer/pdf/source/StoredBytes.h"
#include "viewer/pdf/stored/StoredPageTree.h"

#include <qpdf/QPDFExc.hh>

#include <new>
#include <stdexcept>
#include <system_error>

namespace {

const char* reasonOf(const QPDFExc& error)
{
    switch (error.getErrorCode()) {
    case qpdf_e_unsupported:
        return "uses a feature that is not supported";
    default:
        return "file is damaged";
    }
}

// libqpdf takes memory that ran out for damage, and so may what it left
// behind: whatever the failure, memory that ran out is the reason.
std::runtime_error openFailure(const char* path, unsigned long mark, const std::string& reason)
{
    bool memoryRanOut = failedAllocations() != mark;
    return std::runtime_error(std::string("Cannot open ") + path + ": " + (memoryRanOut ? "not enough memory" : reason));
}

// The page tree as its file stores it, without a libqpdf value for any
// page; false, with nothing kept, where the file does not plainly store it.
bool readStoredPages(QpdfDocument& doc)
{
    QPDFObjectHandle root = doc.qpdf.getRoot().getKey("/Pages");
    StoredPageTree tree;
    if (!root.isIndirect() ||
        !readStoredPageTree(storedBytesOf(*doc.file), storedOffsetsOf(doc), root.getObjGen(), tree))
        return false;
    auto pages = std::make_unique<StoredPages>();
    pages->objects = &doc.qpdf;
    pages->records = std::move(tree.pages);
    pages->records.shrink_to_fit();
    pages->scanned = std::make_shared<StoredExtents>(std::move(tree.scanned));
    pages->inherits = tree.inherits;
    pages->inheritedEntries = std::move(tree.inheritedEntries);
    pages->sharedValues = std::move(tree.sharedValues);
    doc.storedPages = std::move(pages);
    doc.pageTreeNodes = std::make_shared<std::vector<QPDFObjGen>>(std::move(tree.nodes));
    // What the pages inherit, the stored-bytes writer puts in.
    doc.pagesAsStored = true;
    return true;
}

// Walking the page tree counts the pages; /Count is never trusted.
void readPages(QpdfDocument& doc)
{
    if (storedBytesServe(doc) && readStoredPages(doc))
        return;
    checkPageTree(doc.qpdf);
    doc.pages = &doc.qpdf.getAllPages();
    doc.repaired = wasRepaired(doc.qpdf);
}

std::shared_ptr<QpdfDocument> openWithPassword(const char* path, const std::string& password)
{
    unsigned long mark = failedAllocations();
    std::shared_ptr<SourceFile> file;
    // What libqpdf could not read is damaged, unless it was never a PDF.
    auto damage = [&file](const char* reason) {
        return file && !hasPdfHeader(*file) ? "not a PDF file" : reason;
    };
    try {
        auto doc = std::make_shared<QpdfDocument>();
        file = std::make_shared<SourceFile>(path);
        doc->file = file;
        doc->qpdf.setSuppressWarnings(true);
        doc->qpdf.processInputSource(doc->file, password.c_str());
        doc->repaired = wasRepaired(doc->qpdf);
        readPages(*doc);
        doc->file->requireUnchanged();
        requireNoFailedAllocationSince(mark);
        doc->failedAllocationsAtOpen = mark;
        return doc;
    } catch (const SourceFileChanged&) {
        throw openFailure(path, mark, "the file changed while it was being read");
    } catch (const SourceFileError& error) {
        throw openFailure(path, mark, error.what());
    } catch (const QPDFExc& error) {
        if (error.getErrorCode() == qpdf_e_password)
            throw PasswordRefused();
        throw openFailure(path, mark, damage(reasonOf(error)));
    } catch (const std::system_error& error) {
        throw openFailure(path, mark, error.code().message());
    } catch (const std::bad_alloc&) {
        throw openFailure(path, mark, "not enough memory");
    } catch (const std::exception&) {
        throw openFailure(path, mark, damage("file is damaged"));
    }
}

}  // namespace

std::shared_ptr<QpdfDocument> openQpdfDocument(const char* path)
{
    unsigned long mark = failedAllocations();
    PasswordTrials trials(path);
    std::shared_ptr<QpdfDocument> doc;
    if (openTryingPasswords(trials, [&](const std::string& password) { doc = openWithPassword(path, password); }))
        return doc;
    throw openFailure(path, mark, trials.refusal());
}

