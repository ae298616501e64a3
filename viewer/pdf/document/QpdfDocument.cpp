/*
 * Makes an empty document ready to take pages, and lists the documents another one draws pages
 * from.
 */
#include "viewer/pdf/document/QpdfDocument.h"

#include "viewer/pdf/source/FailedAllocations.h"

QpdfDocument::QpdfDocument() = default;
QpdfDocument::~QpdfDocument() = default;

std::shared_ptr<QpdfDocument> createQpdfDocument()
{
    auto doc = std::make_shared<QpdfDocument>();
    doc->failedAllocationsAtOpen = failedAllocations();
    doc->qpdf.emptyPDF();
    // This points into the document's own `qpdf`, so it must not be used after the document is
    // gone.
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
