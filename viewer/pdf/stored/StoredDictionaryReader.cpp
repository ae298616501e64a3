/*
 * Looks up where the source stores an object and hands that offset to the stored-byte parsers. The
 * constructor settles once whether this can work. If not, `offsets` stays null and each lookup
 * answers false, leaving the object to libqpdf.
 */
#include "viewer/pdf/stored/StoredDictionaryReader.h"

#include "viewer/pdf/document/StoredReading.h"
#include "viewer/pdf/stored/StoredNumberKeys.h"

StoredDictionaryReader::StoredDictionaryReader(QpdfDocument& doc, bool asStored, bool keepBlocks)
{
    if (!asStored || !storedBytesServe(doc))
        return;
    stored = storedBytesOf(*doc.file);
    if (keepBlocks) {
        blocks = std::make_unique<StoredBlocks>(stored);
        // `blocks` holds its own copy of the earlier reader, so this does not make it read through
        // itself.
        stored = blocks->bytes();
    }
    offsets = &storedOffsetsOf(doc);
}

bool StoredDictionaryReader::offsetOf(QPDFObjGen object, unsigned long long& offset) const
{
    if (offsets == nullptr)
        return false;
    const QPDFXRefEntry* entry = offsets->find(object);
    // Type 1 is an object at its own file offset; type 2 sits inside an object stream and has
    // none.
    if (entry == nullptr || entry->getType() != 1)
        return false;
    offset = static_cast<unsigned long long>(entry->getOffset());
    return true;
}

bool StoredDictionaryReader::readNumberKeys(QPDFObjectHandle tree, std::vector<long long>& keys)
{
    unsigned long long offset = 0;
    if (tree.isIndirect() && offsetOf(tree.getObjGen(), offset) && readStoredNumberKeys(stored, offset, tree.getObjGen(), keys, buffer))
        return true;
    // A parse that fails midway leaves the keys before the failure.
    keys.clear();
    return false;
}

bool StoredDictionaryReader::readPlain(QPDFObjGen object, PlainDictionary& out) const
{
    unsigned long long offset = 0;
    return offsetOf(object, offset) && readStoredPlainDictionary(stored, offset, object, out);
}

bool StoredDictionaryReader::holds(QPDFObjGen object) const
{
    // False here means unknown, so ask serves() first.
    if (offsets == nullptr)
        return false;
    const QPDFXRefEntry* entry = offsets->find(object);
    // Type 0 is a free entry; compressed objects count, unlike in offsetOf.
    return entry != nullptr && entry->getType() != 0;
}
