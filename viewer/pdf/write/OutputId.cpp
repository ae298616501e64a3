/*
 * Works out both parts of an output's /ID. The second is one MD5 over the file name and then,
 * source by source, the /ID and page indexes, so the order of sources and pages counts; the first
 * is looked up in the sources. Both must be known before writing, as the save puts them in
 * afterwards.
 */
#include "viewer/pdf/write/OutputId.h"

#include <qpdf/QPDFCryptoProvider.hh>

#include <filesystem>
#include <memory>
#include <vector>

const char staticSecondIdHex[] = "31415926535897932384626433832795";

namespace {

void addText(QPDFCryptoImpl& digest, const std::string& text)
{
    // Each part ends with its length, so that no two lists read the same.
    std::string part = text + '\0' + std::to_string(text.size()) + '\0';
    // "ab" goes in as ab, NUL, 2, NUL.
    digest.MD5_update(reinterpret_cast<const unsigned char*>(part.data()), part.size());
}

void addSource(QPDFCryptoImpl& digest, QpdfDocument& source, const std::vector<ASInt32>& pages)
{
    QPDFObjectHandle id = source.qpdf.getTrailer().getKey("/ID");
    addText(digest, id.isArray() ? id.unparseResolved() : std::string());
    std::string indexes;
    // Pages 1 and 12 give "1 12 ", which the spaces keep apart from 11 and 2.
    for (ASInt32 page : pages)
        indexes += std::to_string(page) + ' ';
    addText(digest, indexes);
}

}  // namespace

std::string outputIdentity(QpdfDocument& output, const std::string& path)
{
    std::shared_ptr<QPDFCryptoImpl> digest = QPDFCryptoProvider::getImpl();
    digest->MD5_init();
    // Without the folder, so the same split into another folder gives the same result.
    addText(*digest, std::filesystem::path(path).filename().string());
    for (CopiedSource& from : output.copiedSources)
        addSource(*digest, *from.source, from.pages);
    if (output.deferred) {
        std::vector<ASInt32> pages;
        for (const DeferredPage& page : output.deferred->pages)
            pages.push_back(page.index);
        addSource(*digest, *output.deferred->source, pages);
    }
    digest->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest bytes;
    digest->MD5_digest(bytes);
    // The length is passed because a digest may hold zero bytes.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string sourceFirstId(QpdfDocument& output, const std::string& otherwise)
{
    for (QpdfDocument* source : sourcesOf(output)) {
        // Looked at before it is read: libqpdf notes a warning for an array
        // item asked of anything else, which would count as damage.
        QPDFObjectHandle id = source->qpdf.getTrailer().getKey("/ID");
        if (!id.isArray() || id.getArrayNItems() == 0)
            continue;
        QPDFObjectHandle first = id.getArrayItem(0);
        // An empty string is passed over like a missing one: placeId takes an empty first part to
        // mean that nothing is to be replaced.
        if (first.isString() && !first.getStringValue().empty())
            return first.getStringValue();
    }
    return otherwise;
}
