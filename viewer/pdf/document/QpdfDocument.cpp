#include "viewer/pdf/document/QpdfDocument.h"

#include "viewer/pdf/document/QpdfDamage.h"
#include "viewer/pdf/source/FailedAllocations.h"
#include "viewer/pdf/source/SourcePasswords.h"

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
        checkPageTree(doc->qpdf);
        // Walking the page tree counts the pages; /Count is never trusted.
        doc->pages = &doc->qpdf.getAllPages();
        doc->repaired = wasRepaired(doc->qpdf);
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

QpdfDocument::QpdfDocument() = default;
QpdfDocument::~QpdfDocument() = default;

std::shared_ptr<QpdfDocument> openQpdfDocument(const char* path)
{
    unsigned long mark = failedAllocations();
    PasswordTrials trials(path);
    std::shared_ptr<QpdfDocument> doc;
    if (openTryingPasswords(trials, [&](const std::string& password) { doc = openWithPassword(path, password); }))
        return doc;
    throw openFailure(path, mark, trials.refusal());
}

std::shared_ptr<QpdfDocument> createQpdfDocument()
{
    auto doc = std::make_shared<QpdfDocument>();
    doc->failedAllocationsAtOpen = failedAllocations();
    doc->qpdf.emptyPDF();
    doc->pages = &doc->qpdf.getAllPages();
    return doc;
}

std::vector<QpdfDocument*> sourcesOf(QpdfDocument& doc)
{
    std::vector<QpdfDocument*> sources;
    for (CopiedSource& from : doc.copiedSources)
        sources.push_back(from.source.get());
    if (doc.deferred)
        sources.push_back(doc.deferred->source.get());
    return sources;
}
