/*
 * Pairs the local links of a copied page with their copies, then gives each copy its destination
 * once the pages are in place. The pairs wait in CopiedSource::links between the two steps.
 */
#include "viewer/pdf/copy/Links.h"

#include "viewer/pdf/copy/Destinations.h"
#include "viewer/pdf/copy/PageCopier.h"

namespace {

bool isLink(QPDFObjectHandle annotation)
{
    return annotation.isDictionary() && annotation.getKey("/Subtype").isNameAndEquals("/Link");
}

}  // namespace

bool isLocalLink(QPDFObjectHandle annotation) { return isLink(annotation) && hasLocalDestination(annotation); }

void rememberLinks(CopiedSource& from, QPDFObjectHandle sourcePage, QPDFObjectHandle copiedPage)
{
    // The copied annotations keep the order of the source's, less any that
    // are streams; anything else means they cannot be paired safely.
    std::vector<QPDFObjectHandle> sources;
    for (QPDFObjectHandle annotation : sourcePage.getKey("/Annots").aitems())
        if (!annotation.isStream())
            sources.push_back(annotation);
    QPDFObjectHandle copies = copiedPage.getKey("/Annots");
    if (!copies.isArray() || static_cast<size_t>(copies.getArrayNItems()) != sources.size())
        return;
    for (size_t i = 0; i < sources.size(); ++i) {
        QPDFObjectHandle copy = copies.getArrayItem(static_cast<int>(i));
        // The source decides whether the link is local, since its copy may already have lost the
        // page it led to.
        if (isLocalLink(sources[i]) && isLink(copy))
            from.links.push_back({sources[i], copy});
    }
}

void pointLinks(CopiedSource& from)
{
    for (const LinkCopy& link : from.links) {
        // Resolved in the source, whose catalog holds the names. Only the copy is changed, so a
        // later run can point it again after more pages have come in.
        Destination destination = destinationOf(*from.source, link.source);
        pointAt(link.copy, copyOfPage(from, destination.page), destination);
    }
}
