/*
 * Opens or creates documents on libqpdf and lists the sources a document still draws on. Opening
 * reads the file, checks the page tree and only then takes the page list; whatever fails on the
 * way becomes one runtime_error with the path and a reason.
 */
#include "QpdfDocument.h"

#include "FailedAllocations.h"
#include "QpdfDamage.h"
#include "QpdfOutlineIndex.h"
#include "QpdfDestinations.h"

#include <qpdf/QPDFExc.hh>

#include <new>
#include <stdexcept>
#include <system_error>

namespace {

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

QpdfDocument::QpdfDocument() = default;
QpdfDocument::~QpdfDocument() = default;

std::shared_ptr<QpdfDocument> openQpdfDocument(const char* path)
{
    try {
        // Taken before any reading, so that an allocation that failed during the open is noticed
        // below even if no exception reported it.
        unsigned long mark = failedAllocations();
        auto doc = std::make_shared<QpdfDocument>();
        doc->file = std::make_shared<SourceFile>(path);
        doc->qpdf.setSuppressWarnings(true);
        doc->qpdf.processInputSource(doc->file);
        // Must come before getAllPages, which walks the same tree.
        checkPageTree(doc->qpdf);
        // Walking the page tree counts the pages; /Count is never trusted.
        doc->pages = &doc->qpdf.getAllPages();
        doc->repaired = wasRepaired(doc->qpdf);
        // Asked after the reading, since a change during it could have mixed old and new bytes.
        doc->file->requireUnchanged();
        requireNoFailedAllocationSince(mark);
        doc->failedAllocationsAtOpen = mark;
        return doc;
    } catch (const SourceFileChanged&) {
        throw openFailure(path, "the file changed while it was being read");
    } catch (const SourceFileError& error) {
        throw openFailure(path, error.what());
    } catch (const QPDFExc& error) {
        // QPDFExc and system_error both derive from std::exception, so their handlers must stand
        // before the general one, or every failure would read as damage.
        throw openFailure(path, reasonOf(error));
    } catch (const std::system_error& error) {
        throw openFailure(path, error.code().message());
    } catch (const std::bad_alloc&) {
        throw openFailure(path, "not enough memory");
    } catch (const std::exception&) {
        throw openFailure(path, "file is damaged");
    }
}

std::shared_ptr<QpdfDocument> createQpdfDocument()
{
    auto doc = std::make_shared<QpdfDocument>();
    doc->failedAllocationsAtOpen = failedAllocations();
    doc->qpdf.emptyPDF();
    // Points at libqpdf's own list, so it is valid only as long as doc->qpdf.
    doc->pages = &doc->qpdf.getAllPages();
    return doc;
}

// The pointers are borrowed: they hold while doc keeps its shared pointers to the sources. Copied
// sources come first in their order, the deferred one last, and a source held in both places is
// listed twice.
std::vector<QpdfDocument*> sourcesOf(QpdfDocument& doc)
{
    std::vector<QpdfDocument*> sources;
    for (CopiedSource& from : doc.copiedSources)
        sources.push_back(from.source.get());
    if (doc.deferred)
        sources.push_back(doc.deferred->source.get());
    return sources;
}
