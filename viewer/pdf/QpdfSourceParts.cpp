/*
 * Brings document-wide entries, such as page labels and the form, into an output whose pages were
 * copied from a single source, and tells whether a source has entries of that kind.
 */
#include "QpdfSourceParts.h"

#include "QpdfCopier.h"
#include "QpdfDocumentItems.h"
#include "QpdfFormParts.h"
#include "QpdfOptionalContent.h"
#include "QpdfPageLabels.h"

void carrySourceParts(QpdfDocument& output)
{
    // With no copied source, or several, nothing is carried.
    if (output.copiedSources.size() != 1)
        return;
    CopiedSource& from = output.copiedSources.front();
    SourceParts parts{*from.source, output, from.pages,
                      [&](QPDFObjectHandle object) { return copyObject(output, from, object); }};
    carryDocumentItems(parts);
    carryOptionalContent(parts);
    carryPageLabels(parts);
    carryForm(parts);
}

bool hasSourceParts(QpdfDocument& source)
{
    static const char* const catalogParts[] = {"/Metadata", "/Lang",         "/OutputIntents", "/ViewerPreferences",
                                               "/MarkInfo", "/OCProperties", "/PageLabels",    "/AcroForm"};
    QPDFObjectHandle root = source.qpdf.getRoot();
    // getKey gives null for an absent key, so absent and null entries count alike.
    for (const char* key : catalogParts)
        if (!root.getKey(key).isNull())
            return true;
    return source.qpdf.getTrailer().getKey("/Info").isDictionary();
}
