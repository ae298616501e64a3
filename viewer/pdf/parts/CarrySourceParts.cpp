/*
 * Decides whether an output takes over its source's document-level parts and hands one SourceParts
 * to each carrier in turn. The first overload binds that bundle to a libqpdf document; the second
 * runs the carriers on whichever catalog and trailer the bundle names.
 */
#include "viewer/pdf/parts/CarrySourceParts.h"

#include "viewer/pdf/copy/PageCopier.h"
#include "viewer/pdf/parts/DocumentItems.h"
#include "viewer/pdf/parts/FormParts.h"
#include "viewer/pdf/parts/OptionalContent.h"
#include "viewer/pdf/parts/PageLabels.h"
#include "viewer/pdf/structure/StructureTree.h"

void carrySourceParts(QpdfDocument& output)
{
    if (output.copiedSources.size() != 1)
        return;
    CopiedSource& from = output.copiedSources.front();
    // The copying and making callbacks capture by reference, so they must not be kept past this
    // call.
    carrySourceParts(SourceParts{
        *from.source, from.pages, output.qpdf.getRoot(), output.qpdf.getTrailer(),
        [&](QPDFObjectHandle object) { return copyObject(output, from, object); },
        [&](QPDFObjectHandle direct) { return output.qpdf.makeIndirectObject(direct); },
        [](QPDFObjectHandle holder, const std::string& key, QPDFObjectHandle value) { holder.replaceKey(key, value); },
        false, nullptr, nullptr});
}

void carrySourceParts(const SourceParts& parts)
{
    carryDocumentItems(parts);
    carryOptionalContent(parts);
    carryPageLabels(parts);
    carryForm(parts);
    carryStructure(parts);
}
