/*
 * Reads dictionaries and number-tree keys at the offsets in the source's cross-reference table,
 * which is taken only when the stored bytes serve. Without it every lookup fails: read() then
 * gives the object back, readNumberKeys() false.
 */
#include "StoredDictionaryReader.h"

#include "StoredNumberKeys.h"
#include "StoredObjectScan.h"

StoredDictionaryReader::StoredDictionaryReader(QpdfDocument& doc, bool asStored) : doc(doc)
{
    if (asStored && storedBytesServe(doc)) {
        stored = storedBytesOf(*doc.file);
        offsets = doc.qpdf.getXRefTable();
    }
}

bool StoredDictionaryReader::offsetOf(QPDFObjectHandle object, unsigned long long& offset) const
{
    if (!object.isIndirect())
        return false;
    auto entry = offsets.find(object.getObjGen());
    // Type 1 is an object stored at a file offset of its own; one inside an object stream has
    // none.
    if (entry == offsets.end() || entry->second.getType() != 1)
        return false;
    offset = static_cast<unsigned long long>(entry->second.getOffset());
    return true;
}

QPDFObjectHandle StoredDictionaryReader::read(QPDFObjectHandle object)
{
    unsigned long long offset = 0;
    if (!offsetOf(object, offset))
        return object;
    QPDFObjectHandle read = readStoredDictionary(stored, offset, object.getObjGen(), doc.qpdf, buffer);
    return read.isInitialized() ? read : object;
}

bool StoredDictionaryReader::readNumberKeys(QPDFObjectHandle tree, std::vector<long long>& keys)
{
    unsigned long long offset = 0;
    if (offsetOf(tree, offset) && readStoredNumberKeys(stored, offset, tree.getObjGen(), keys, buffer))
        return true;
    // A parse that failed midway may have left keys behind.
    keys.clear();
    return false;
}
