#include "viewer/tables/DocumentRegistry.h"

#include "viewer/pdf/open/OpenDocument.h"

#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::unordered_map<PDDoc, std::unique_ptr<PDDocRec>>& openDocuments()
{
    static std::unordered_map<PDDoc, std::unique_ptr<PDDocRec>> documents;
    return documents;
}

// Freeing a large document's objects takes about as long as copying them did.
// Closed documents wait here until the next document is opened, and those
// closed last go with the process: the list itself is never destroyed.
std::vector<std::unique_ptr<PDDocRec>>& closedDocuments()
{
    static auto* closed = new std::vector<std::unique_ptr<PDDocRec>>;
    return *closed;
}

// A document that the library failed to copy pages into may hold objects that
// the library cannot destroy (damaged form fields): it is never freed.
std::vector<std::unique_ptr<PDDocRec>>& documentsNeverFreed()
{
    static auto* kept = new std::vector<std::unique_ptr<PDDocRec>>;
    return *kept;
}

void retire(std::unordered_map<PDDoc, std::unique_ptr<PDDocRec>>::iterator found)
{
    (found->second->copyFailed ? documentsNeverFreed() : closedDocuments()).push_back(std::move(found->second));
    openDocuments().erase(found);
}

PDDoc registerDocument(std::unique_ptr<PDDocRec> doc)
{
    PDDoc handle = doc.get();
    openDocuments().emplace(handle, std::move(doc));
    return handle;
}

}  // namespace

PDDoc openDocument(const char* path)
{
    closedDocuments().clear();
    auto doc = std::make_unique<PDDocRec>();
    doc->pdf = openQpdfDocument(path);
    doc->file = std::make_unique<ASFileRec>(ASFileRec{std::filesystem::absolute(path).string()});
    return registerDocument(std::move(doc));
}

PDDoc createDocument()
{
    auto doc = std::make_unique<PDDocRec>();
    doc->pdf = createQpdfDocument();
    return registerDocument(std::move(doc));
}

void closeDocument(PDDoc doc)
{
    auto found = openDocuments().find(doc);
    if (found == openDocuments().end())
        return;
    if (found->second->holds > 0)
        found->second->closing = true;
    else
        retire(found);
}

int createdDocumentsOpen()
{
    int count = 0;
    for (const auto& [handle, doc] : openDocuments())
        count += doc->file == nullptr && !doc->closing ? 1 : 0;
    return count;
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

PDDocRec& openedDocument(PDDoc doc)
{
    auto found = openDocuments().find(doc);
    if (found == openDocuments().end())
        throw std::runtime_error("The document is not open");
    return *found->second;
}

std::vector<std::string> openFilePaths()
{
    std::vector<std::string> paths;
    for (const auto& open : openDocuments()) {
        if (open.second->file)
            paths.push_back(open.second->file->path);
    }
    return paths;
}

std::string filePathOf(const QpdfDocument& pdf)
{
    for (const auto& open : openDocuments())
        if (open.second->pdf.get() == &pdf && open.second->file)
            return open.second->file->path;
    return "";
}
