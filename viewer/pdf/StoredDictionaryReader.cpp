#include "StoredDictionaryReader.h"

#include "StoredObjectScan.h"

StoredDictionaryReader::StoredDictionaryReader(QpdfDocument& doc, bool asStored) : doc(doc)
{
    if (asStored && storedBytesServe(doc)) {
        stored = storedBytesOf(*doc.file);
        offsets = doc.qpdf.getXRefTable();
    }
}

QPDFObjectHandle StoredDictionaryReader::read(QPDFObjectHandle object)
{
    if (!object.isIndirect())
        return object;
    auto entry = offsets.find(object.getObjGen());
    if (entry == offsets.end() || entry->second.getType() != 1)
        return object;
    QPDFObjectHandle read = readStoredDictionary(
        stored, static_cast<unsigned long long>(entry->second.getOffset()), object.getObjGen(), doc.qpdf, buffer);
    return read.isInitialized() ? read : object;
}
