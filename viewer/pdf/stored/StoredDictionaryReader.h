// Dictionaries of a source read from its stored bytes where they serve:
// libqpdf's reading of an object costs many times more, and a long outline or
// structure tree has an object or two per page. An object stored in any other
// form is read by libqpdf.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"
#include "viewer/pdf/source/StoredBytes.h"
#include "viewer/pdf/stored/StoredBlocks.h"
#include "viewer/pdf/stored/StoredPlainDictionary.h"

#include <qpdf/QPDFXRefEntry.hh>

#include <map>
#include <memory>
#include <string>
#include <vector>

class StoredDictionaryReader {
public:
    // `asStored`: the document still holds the objects to be read as the
    // source stores them. `keepBlocks`: the bytes are read through blocks
    // kept while the reader lives (StoredBlocks.h), for objects stored far
    // apart and read back and forth.
    StoredDictionaryReader(QpdfDocument& doc, bool asStored, bool keepBlocks = false);

    // Whether any object is read from the stored bytes.
    bool serves() const { return offsets != nullptr; }

    // The dictionary `object` is, in plain values (StoredPlainDictionary.h),
    // when it is so stored; false otherwise.
    bool readPlain(QPDFObjGen object, PlainDictionary& out) const;

    // Whether the source holds an object of that number: a reference to
    // none reads as null.
    bool holds(QPDFObjGen object) const;

    // The keys of the number tree `tree`, when it is so stored that they can
    // be read without libqpdf (StoredNumberKeys.h); false, with no keys, otherwise.
    bool readNumberKeys(QPDFObjectHandle tree, std::vector<long long>& keys);

private:
    // Where the source stores `object`; false when not plainly in the file.
    bool offsetOf(QPDFObjGen object, unsigned long long& offset) const;

    std::unique_ptr<StoredBlocks> blocks;
    StoredBytes stored{0, nullptr, nullptr};
    const StoredOffsets* offsets = nullptr;   // null: libqpdf reads every object
    std::string buffer;
};
