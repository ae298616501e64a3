/*
 * Keeps the open documents in a map from handle to shared owner, where the handle is the address
 * of the record itself. Opening or creating registers a record; closing takes it out at once or,
 * while holds remain, only marks it, and the last release takes it out. Records taken out go to a
 * waiting list that the next opening empties, and one that a CopiedSource still shares lives on
 * after that.
 */
#include "QpdfDocument.h"

#include "OutlineIndex.h"
#include "QpdfDestinations.h"

#include <qpdf/QPDFExc.hh>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

std::unordered_map<PDDoc, std::shared_ptr<PDDocRec>>& openDocuments()
{
    static std::unordered_map<PDDoc, std::shared_ptr<PDDocRec>> documents;
    return documents;
}

// Freeing a large document's objects takes about as long as copying them did.
// Closed documents wait here until the next document is opened, and those
// closed last go with the process: the list itself is never destroyed.
std::vector<std::shared_ptr<PDDocRec>>& closedDocuments()
{
    static auto* closed = new std::vector<std::shared_ptr<PDDocRec>>;
    return *closed;
}

// Moves the owner out before erasing the entry; `found` is invalid afterwards, so a caller must
// not use it again.
void retire(std::unordered_map<PDDoc, std::shared_ptr<PDDocRec>>::iterator found)
{
    closedDocuments().push_back(std::move(found->second));
    openDocuments().erase(found);
}

PDDoc registerDocument(std::shared_ptr<PDDocRec> doc)
{
    PDDoc handle = doc.get();
    openDocuments().emplace(handle, std::move(doc));
    return handle;
}

const char* reasonOf(const QPDFExc& error)
{
    switch (error.getErrorCode()) {
    case qpdf_e_password:
        return "needs a password";
    case qpdf_e_unsupported:
        return "uses a feature that is not supported";
    default:
        return "file is damaged";
    }
}

std::runtime_error openFailure(const char* path, const std::string& reason)
{
    return std::runtime_error(std::string("Cannot open ") + path + ": " + reason);
}

}  // namespace

PDDocRec::PDDocRec() = default;
PDDocRec::~PDDocRec() = default;

PDDoc openDocument(const char* path)
{
    closedDocuments().clear();
    // The handlers go from special to general: QPDFExc and std::system_error both derive from
    // std::exception, so the last handler, put first, would take them and lose the reason.
    try {
        auto doc = std::make_shared<PDDocRec>();
        doc->file = std::make_unique<ASFileRec>(ASFileRec{std::filesystem::absolute(path).string()});
        doc->mapping = std::make_unique<QpdfMappedFile>(path);
        doc->qpdf.setSuppressWarnings(true);
        // libqpdf reads from these bytes without copying them, so the mapping must last as long as
        // the qpdf object.
        doc->qpdf.processMemoryFile(path, doc->mapping->data(), doc->mapping->size());
        // Walking the page tree counts the pages; /Count is never trusted.
        doc->pages = &doc->qpdf.getAllPages();
        return registerDocument(std::move(doc));
    } catch (const QPDFExc& error) {
        throw openFailure(path, reasonOf(error));
    } catch (const std::system_error& error) {
        throw openFailure(path, error.code().message());
    } catch (const std::bad_alloc&) {
        throw openFailure(path, "not enough memory");
    } catch (const std::exception&) {
        throw openFailure(path, "file is damaged");
    }
}

PDDoc createDocument()
{
    auto doc = std::make_shared<PDDocRec>();
    doc->qpdf.emptyPDF();
    doc->pages = &doc->qpdf.getAllPages();
    return registerDocument(std::move(doc));
}

void closeDocument(PDDoc doc)
{
    auto found = openDocuments().find(doc);
    if (found == openDocuments().end())
        return;
    // With two holds, closing only sets the mark; the first release leaves one hold, the second
    // leaves none and retires the document. Until then the handle is still found.
    if (found->second->holds > 0)
        found->second->closing = true;
    else
        retire(found);
}

void holdDocument(PDDoc doc) { ++openedDocument(doc).holds; }

void releaseDocument(PDDoc doc)
{
    PDDocRec& document = openedDocument(doc);
    if (document.holds == 0)
        throw std::runtime_error("The document is not held");
    if (--document.holds == 0 && document.closing)
        retire(openDocuments().find(doc));
}

const std::shared_ptr<PDDocRec>& sharedDocument(PDDoc doc)
{
    auto found = openDocuments().find(doc);
    if (found == openDocuments().end())
        throw std::runtime_error("The document is not open");
    // The reference points into the map and ends with the entry; a caller that needs the document
    // beyond its closing must copy the shared pointer.
    return found->second;
}

PDDocRec& openedDocument(PDDoc doc) { return *sharedDocument(doc); }

QPDFAcroFormDocumentHelper& formsOf(PDDocRec& doc)
{
    if (!doc.forms)
        doc.forms = std::make_unique<QPDFAcroFormDocumentHelper>(doc.qpdf);
    return *doc.forms;
}
