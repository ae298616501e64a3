#include "viewer/pdf/parts/DocumentItems.h"

namespace {

// How the source is to be shown, printed and read, in the catalog.
const char* const catalogItems[] = {"/Metadata", "/Lang", "/OutputIntents", "/ViewerPreferences"};

// A print range counts pages of the source, which are not the output's.
QPDFObjectHandle withoutPrintRange(QPDFObjectHandle preferences)
{
    if (!preferences.isDictionary() || !preferences.hasKey("/PrintPageRange"))
        return preferences;
    QPDFObjectHandle kept = preferences.shallowCopy();
    kept.removeKey("/PrintPageRange");
    return kept;
}

void carryKey(QPDFObjectHandle from, QPDFObjectHandle to, const std::string& key, const SourceParts& parts)
{
    QPDFObjectHandle value = from.getKey(key);
    if (value.isNull())
        to.removeKey(key);
    else
        to.replaceKey(key, parts.copy(key == "/ViewerPreferences" ? withoutPrintRange(value) : value));
}

}  // namespace

void carryDocumentItems(const SourceParts& parts)
{
    QPDFObjectHandle info = parts.source.qpdf.getTrailer().getKey("/Info");
    QPDFObjectHandle trailer = parts.trailer;
    if (info.isDictionary()) {
        QPDFObjectHandle copy = parts.copy(info);
        trailer.replaceKey("/Info", copy.isIndirect() ? copy : parts.make(copy));
    } else {
        trailer.removeKey("/Info");
    }
    for (const char* key : catalogItems)
        carryKey(parts.source.qpdf.getRoot(), parts.catalog, key, parts);
}
